// A 10 MB download from a loopback HTTPS server: through the http plugin's
// fetch, fetch_send and fetch_read_body (as the page calls them, on the
// display-less runtime), beside libcurl's own transfer and the curl program
// for the same URL. The runs alternate, since the machine is shared; the
// medians are printed, and the plugin's rate must be at least half of
// libcurl's. Before them, a 50 MB body streamed through fetch_read_body, with the
// growth of the resident memory (VmRSS) over the whole download: the target
// is below 20 MB.
//
//   build/bench/bench/http_bench [RUNS]

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "casement/plugins/http.hpp"
#include "test_support/https_server.hpp"
#include "test_support/shell.hpp"

using casement::Json;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t kSize = 10u * 1000 * 1000;
constexpr const char* kUrl = "https://bench.test/big";

class BenchAuthority final : public casement::acl::PermissionAuthority {
 public:
  casement::Result<casement::CommandScopes> resolve(std::string_view, const casement::acl::CallSite&) const override {
    static const Json kEntry = {{"url", "https://bench.test/**"}};
    return casement::CommandScopes{{&kEntry}, {}};
  }
};

constexpr std::size_t kLargeSize = 50u * 1024 * 1024;

// /big: 10 MB at once; /large: 50 MB written in blocks, never held whole.
void serve(const test_support::ReceivedRequest& request, test_support::Connection& conn) {
  static const std::string body(kSize, 'x');
  if (request.target == "/big") {
    conn.respond(200, "OK", {}, body);
    return;
  }
  if (!conn.write("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kLargeSize) + "\r\n\r\n")) return;
  const std::string block(64 * 1024, 'y');
  for (std::size_t sent = 0; sent < kLargeSize && conn.write(block); sent += block.size()) {
  }
}

long resident_kib() {
  FILE* f = std::fopen("/proc/self/status", "r");
  char line[256];
  long kib = -1;
  while (f && std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmRSS:", 6) == 0) kib = std::atol(line + 6);
  if (f) std::fclose(f);
  return kib;
}

// The page's whole download of `url`; `each` runs after every piece.
std::size_t download(casement::runtime::mock::System& sys, const std::string& url, const std::function<void()>& each = {}) {
  auto rid = std::get<Json>(sys.invoke_wait("main", "plugin:http|fetch", Json{{"clientConfig", {{"url", url}}}}).value);
  sys.invoke_wait("main", "plugin:http|fetch_send", Json{{"rid", rid}});
  std::size_t got = 0;
  for (;;) {
    auto r = sys.invoke_wait("main", "plugin:http|fetch_read_body", Json{{"rid", rid}});
    const auto* bytes = std::get_if<casement::Bytes>(&r.value);
    if (!r.ok || !bytes || bytes->empty()) return got;
    got += bytes->size();
    if (each) each();
  }
}

// The growth of the resident memory while a 50 MB body streams through.
long large_download_growth_kib(casement::runtime::mock::System& sys) {
  const long start = resident_kib();
  long peak = start;
  std::size_t got = download(sys, "https://bench.test/large", [&] { peak = std::max(peak, resident_kib()); });
  if (got != kLargeSize) std::fprintf(stderr, "large: %zu bytes\n", got);
  return peak - start;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double mb_per_s(std::size_t bytes, Clock::duration d) {
  return bytes / 1e6 / std::chrono::duration<double>(d).count();
}

double through_plugin(casement::runtime::mock::System& sys) {
  auto start = Clock::now();
  std::size_t got = download(sys, kUrl);
  if (got != kSize) std::fprintf(stderr, "plugin: %zu bytes\n", got);
  return mb_per_s(got, Clock::now() - start);
}

size_t discard(char*, size_t size, size_t count, void* total) {
  *static_cast<std::size_t*>(total) += size * count;
  return size * count;
}

double through_libcurl(const std::string& ca, curl_slist* connect_to) {
  auto start = Clock::now();
  CURL* h = curl_easy_init();
  std::size_t got = 0;
  curl_easy_setopt(h, CURLOPT_URL, kUrl);
  curl_easy_setopt(h, CURLOPT_CAINFO, ca.c_str());
  curl_easy_setopt(h, CURLOPT_CONNECT_TO, connect_to);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, discard);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &got);
  curl_easy_perform(h);
  curl_easy_cleanup(h);
  if (got != kSize) std::fprintf(stderr, "libcurl: %zu bytes\n", got);
  return mb_per_s(got, Clock::now() - start);
}

// The curl program's own measure of the download (without its start).
double through_curl_program(const std::string& ca, const std::string& target) {
  std::string cmd = "curl -s -o /dev/null -w '%{speed_download}' --cacert " + ca + " --connect-to bench.test:443:" +
                    target + " " + kUrl;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return 0;
  char out[64] = {};
  std::fgets(out, sizeof out, p);
  pclose(p);
  return std::atof(out) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 11;
  test_support::TestHttpServer server(test_support::TestHttpServer::Mode::Https, serve, {"bench.test"});
  const std::string target = "127.0.0.1:" + std::to_string(server.port());
  namespace http = casement::plugins::http;
  test_support::ShellSpec spec{.plugins = {http::make({.trusted_ca_file = server.ca_file(),
                                                       .connect_to = {"bench.test:443:" + target}})}};
  spec.context.permissionAuthority = std::make_shared<BenchAuthority>();
  auto app = test_support::make_shell(std::move(spec));
  curl_slist* connect_to = curl_slist_append(nullptr, ("bench.test:443:" + target).c_str());

  // First, while nothing else has grown the heap.
  const long growth = large_download_growth_kib(app->system());
  std::vector<double> plugin, libcurl, program;
  for (int i = 0; i < runs; ++i) {
    plugin.push_back(through_plugin(app->system()));
    libcurl.push_back(through_libcurl(server.ca_file(), connect_to));
    program.push_back(through_curl_program(server.ca_file(), target));
  }
  curl_slist_free_all(connect_to);
  const double ours = median(plugin), theirs = median(libcurl);
  std::printf("10 MB over loopback HTTPS, median of %d alternating runs:\n", runs);
  std::printf("  fetch_read_body  %8.1f MB/s\n", ours);
  std::printf("  libcurl          %8.1f MB/s\n", theirs);
  std::printf("  curl program     %8.1f MB/s\n", median(program));
  std::printf("  ratio to libcurl %8.2f (target >= 0.5)\n", ours / theirs);
  std::printf("50 MB streamed: resident memory grew by %.1f MB (target < 20 MB)\n", growth / 1024.0);
  return ours / theirs >= 0.5 && growth < 20 * 1024 ? 0 : 1;
}
