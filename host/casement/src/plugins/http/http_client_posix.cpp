// The HTTP client on libcurl: one easy handle per exchange, driven on the
// calling thread.

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <mutex>

#include "casement/ascii.hpp"
#include "plugins/http/http_client.hpp"

namespace casement::plugins::http {

namespace {

// Larger reads than curl's default 16 KiB: a loopback download runs at a
// few times the rate (measured with bench/http_bench).
constexpr long kReceiveBufferBytes = 512 * 1024;

struct EasyDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using List = std::unique_ptr<curl_slist, ListDeleter>;
using CurlUrl = std::unique_ptr<CURLU, UrlDeleter>;

Result<void> append(List& list, const std::string& line) {
  curl_slist* grown = curl_slist_append(list.get(), line.c_str());
  if (!grown) return fail("out of memory");
  (void)list.release();
  list.reset(grown);
  return {};
}

// The parsed URL handed over part by part, so that libcurl never reads a
// text of its own.
Result<CurlUrl> to_curl_url(const Url& url) {
  CurlUrl u(curl_url());
  if (!u) return fail("out of memory");
  auto set = [&](CURLUPart part, const std::string& value) {
    return curl_url_set(u.get(), part, value.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
  };
  bool ok = set(CURLUPART_SCHEME, url.scheme) && set(CURLUPART_HOST, url.host) && set(CURLUPART_PATH, url.path);
  if (ok && url.port) ok = set(CURLUPART_PORT, std::to_string(*url.port));
  if (ok && url.query) ok = set(CURLUPART_QUERY, *url.query);
  if (ok && !url.username.empty()) ok = set(CURLUPART_USER, url.username);
  if (ok && !url.password.empty()) ok = set(CURLUPART_PASSWORD, url.password);
  if (!ok) return fail("the URL cannot be sent");
  return u;
}

class Exchange {
 public:
  explicit Exchange(ExchangeSink& sink) : sink_(sink) {}

  static size_t on_header(char* data, size_t size, size_t count, void* self) {
    auto& ex = *static_cast<Exchange*>(self);
    std::string_view line(data, size * count);
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (ex.head_done_) return size * count;  // trailers
    if (line.empty()) {
      // 1xx answers come before the real one.
      if (ex.head_.status >= 100 && ex.head_.status < 200) {
        ex.head_ = {};
        return size * count;
      }
      ex.head_done_ = true;
      if (!ex.sink_.on_head(std::move(ex.head_))) {
        ex.stopped_ = true;
        return 0;
      }
      return size * count;
    }
    if (line.starts_with("HTTP/")) {
      ex.head_ = {};
      auto space = line.find(' ');
      if (space != std::string_view::npos) {
        std::string_view rest = line.substr(space + 1);
        std::from_chars(rest.data(), rest.data() + std::min<size_t>(rest.size(), 3), ex.head_.status);
        if (rest.size() > 4) ex.head_.status_text = std::string(rest.substr(4));
      }
      return size * count;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return size * count;
    ex.head_.headers.emplace_back(std::string(trim_blanks(line.substr(0, colon))),
                                  std::string(trim_blanks(line.substr(colon + 1))));
    return size * count;
  }

  static size_t on_body(char* data, size_t size, size_t count, void* self) {
    auto& ex = *static_cast<Exchange*>(self);
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(data), size * count);
    if (!ex.sink_.on_body(bytes)) {
      ex.stopped_ = true;
      return 0;
    }
    return size * count;
  }

  static int on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& ex = *static_cast<Exchange*>(self);
    if (ex.sink_.keep_going()) return 0;
    ex.stopped_ = true;
    return 1;
  }

  bool stopped() const { return stopped_; }

 private:
  ExchangeSink& sink_;
  ResponseHead head_;
  bool head_done_ = false;
  bool stopped_ = false;
};

class CurlClient final : public HttpClient {
 public:
  explicit CurlClient(Options options) : options_(std::move(options)) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  }

  Result<ExchangeEnd> exchange(const Request& request, ExchangeSink& sink) override {
    Easy easy(curl_easy_init());
    if (!easy) return fail("out of memory");
    CURL* h = easy.get();
    auto url = to_curl_url(request.url);
    if (!url) return std::unexpected(url.error());
    Exchange ex(sink);

    curl_easy_setopt(h, CURLOPT_CURLU, url->get());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    if (!options_.trusted_ca_file.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, options_.trusted_ca_file.c_str());
    List connect_to;
    for (const auto& entry : options_.connect_to)
      if (auto r = append(connect_to, entry); !r) return std::unexpected(r.error());
    if (connect_to) curl_easy_setopt(h, CURLOPT_CONNECT_TO, connect_to.get());
    if (request.connect_timeout)
      curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connect_timeout->count()));
    if (request.proxy) {
      curl_easy_setopt(h, CURLOPT_PROXY, request.proxy->url.c_str());
      // The proxy's answer to the tunnel is no answer of the server's.
      curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
      if (!request.proxy->no_proxy.empty()) curl_easy_setopt(h, CURLOPT_NOPROXY, request.proxy->no_proxy.c_str());
      if (request.proxy->basic_auth) {
        curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, request.proxy->basic_auth->first.c_str());
        curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, request.proxy->basic_auth->second.c_str());
        curl_easy_setopt(h, CURLOPT_PROXYAUTH, CURLAUTH_BASIC);
      }
    }

    // The method and body as given; curl adds no form type and does not wait
    // for "100 Continue" unless the page asks.
    bool has_type = false, has_expect = false;
    List headers;
    for (const auto& [name, value] : request.headers) {
      has_type = has_type || ascii_iequals(name, "content-type");
      has_expect = has_expect || ascii_iequals(name, "expect");
      auto r = append(headers, value.empty() ? name + ";" : name + ": " + value);
      if (!r) return std::unexpected(r.error());
    }
    if (!has_expect)
      if (auto r = append(headers, "Expect:"); !r) return std::unexpected(r.error());
    if (!request.body.empty() && !has_type)
      if (auto r = append(headers, "Content-Type:"); !r) return std::unexpected(r.error());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    if (request.method == "HEAD") {
      curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else if (request.method == "GET" && request.body.empty()) {
      curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else {
      if (!request.body.empty() || request.method == "POST") {
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.empty() ? "" : reinterpret_cast<const char*>(request.body.data()));
      }
      if (request.method != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }

    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Exchange::on_header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &ex);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Exchange::on_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &ex);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Exchange::on_progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &ex);

    CURLcode code = curl_easy_perform(h);
    if (code == CURLE_OK) return ExchangeEnd::Done;
    if (ex.stopped()) return ExchangeEnd::Stopped;
    if (code == CURLE_OPERATION_TIMEDOUT) return fail(std::string(kTimedOutText));
    return fail(std::string("error sending request: ") + curl_easy_strerror(code));
  }

 private:
  Options options_;
};

}  // namespace

std::shared_ptr<HttpClient> make_http_client(const Options& options) { return std::make_shared<CurlClient>(options); }

}  // namespace casement::plugins::http
