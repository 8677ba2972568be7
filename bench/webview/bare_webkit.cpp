// The yardstick for the host's benchmarks: a bare WebKitGTK program with one
// custom scheme and nothing else. It does what the host does in the same
// measurement: a page loads from the scheme, then (mode "roundtrip") makes
// 10,000 sequential calls through the scheme that the program answers with
// JSON null, (mode "files") sends and fetches 10 MB bodies and makes small
// calls as the file commands do, or (mode "load") reports its load event. Reports go to
// descriptor 3 as JSON lines, as the probe host's do.

#include <gtk/gtk.h>
#include <fcntl.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kRoundTripPage = R"(<!doctype html><html><head><meta charset="utf-8"><title>bare</title></head>
<body><p>bare</p><script>
async function call() { const r = await fetch('bare://localhost/noop', { method: 'POST', body: '{}' }); return r.json(); }
window.addEventListener('load', async () => {
  for (let i = 0; i < 200; i++) await call();
  await fetch('bare://localhost/reset', { method: 'POST' });
  const t0 = performance.now();
  for (let i = 0; i < 10000; i++) await call();
  const total = performance.now() - t0;
  await fetch('bare://localhost/report', { method: 'POST', body: JSON.stringify({ step: 'bench-roundtrip', total_ms: total }) });
});
</script></body></html>)";

constexpr const char* kLoadPage = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>load</title></head>
<body><p>load</p><script>window.addEventListener('load', () => fetch('bare://localhost/report', { method: 'POST', body: '{"step":"load"}' }));</script></body></html>)";

// The same calls as the host's file benchmark, answered from memory: the
// channel alone, for the same bytes.
constexpr const char* kFilesPage = R"(<!doctype html><html><head><meta charset="utf-8"><title>bare</title></head>
<body><p>bare</p><script>
const args = JSON.stringify({ path: 'bench/f.bin', options: { baseDir: 'AppCache' } });
const query = '?' + encodeURIComponent(args);
async function post(path, body) { const r = await fetch('bare://localhost/' + path, { method: 'POST', body }); return r; }
window.addEventListener('load', async () => {
  const data = new Uint8Array(10 * 1024 * 1024);
  for (let i = 0; i < data.length; i++) data[i] = i & 0xff;
  const timed = async (count, call) => {
    for (let i = 0; i < 2; i++) await call();
    const t0 = performance.now();
    for (let i = 0; i < count; i++) await call();
    return performance.now() - t0;
  };
  const files = 10, calls = 2000;
  const write = await timed(files, async () => (await post('write' + query, data)).json());
  const writeDisk = await timed(files, async () => (await post('write-disk' + query, data)).json());
  const read = await timed(files, async () => (await post('read', args)).arrayBuffer());
  const exists = await timed(calls, async () => (await post('noop', args)).json());
  const stat = await timed(calls, async () => (await post('stat', args)).json());
  const mbps = (ms) => (files * data.length) / 1e6 / (ms / 1000);
  await post('report', JSON.stringify({ step: 'bench-files', write_mbps: mbps(write), write_disk_mbps: mbps(writeDisk), read_mbps: mbps(read),
                                         exists_us: (exists * 1000) / calls, stat_us: (stat * 1000) / calls }));
});
</script></body></html>)";

std::string g_page;
std::string g_file(10 * 1024 * 1024, '\x5a');
std::vector<Clock::time_point> g_times;

void answer(WebKitURISchemeRequest* request, const char* type, std::string body) {
  auto* owned = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_content_type(response, type);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

std::string read_body(WebKitURISchemeRequest* request) {
  std::string body;
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (!stream) return body;
  char chunk[65536];
  gssize n;
  while ((n = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, nullptr)) > 0) body.append(chunk, n);
  g_object_unref(stream);
  return body;
}

void write_report(const std::string& line) {
  std::string text = line + "\n";
  if (write(3, text.data(), text.size()) < 0) return;
}

// The intervals between consecutive calls: each is one whole round trip.
void add_stats(nlohmann::json& data) {
  std::vector<double> us;
  for (std::size_t i = 1; i < g_times.size(); ++i)
    us.push_back(std::chrono::duration<double, std::micro>(g_times[i] - g_times[i - 1]).count());
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<std::size_t>(q * us.size()))]; };
  data["count"] = us.size();
  data["median_us"] = at(0.5);
  data["p99_us"] = at(0.99);
}

void on_request(WebKitURISchemeRequest* request, gpointer) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path == "/noop") {
    g_times.push_back(Clock::now());
    [[maybe_unused]] auto args = nlohmann::json::parse(read_body(request), nullptr, false);
    answer(request, "application/json", "null");
  } else if (path == "/write") {
    [[maybe_unused]] auto body = read_body(request);
    answer(request, "application/json", "null");
  } else if (path == "/write-disk") {
    // The channel and the same disk work as the host's write_file: a
    // temporary file written, flushed and renamed over the file.
    auto body = read_body(request);
    std::string dir = std::string(g_get_user_cache_dir()) + "/bare-bench";
    g_mkdir_with_parents(dir.c_str(), 0700);
    std::string temp = dir + "/.f.bin.tmp", file = dir + "/f.bin";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && write(fd, body.data(), body.size()) == static_cast<ssize_t>(body.size()) && fdatasync(fd) == 0;
    if (fd >= 0) close(fd);
    ok = ok && rename(temp.c_str(), file.c_str()) == 0;
    answer(request, "application/json", ok ? "null" : "\"failed\"");
  } else if (path == "/read") {
    [[maybe_unused]] auto args = nlohmann::json::parse(read_body(request), nullptr, false);
    answer(request, "application/octet-stream", g_file);
  } else if (path == "/stat") {
    [[maybe_unused]] auto args = nlohmann::json::parse(read_body(request), nullptr, false);
    answer(request, "application/json",
           R"({"isFile":true,"isDirectory":false,"isSymlink":false,"size":10485760,"mtime":0,"atime":0,"birthtime":null,"readonly":false,"mode":33188})");
  } else if (path == "/reset") {
    g_times.clear();
    g_times.reserve(20000);
    answer(request, "application/json", "null");
  } else if (path == "/report") {
    auto data = nlohmann::json::parse(read_body(request), nullptr, false);
    if (!data.is_object()) data = nlohmann::json::object();
    add_stats(data);
    write_report(nlohmann::json{{"step", data.value("step", "")}, {"data", data}}.dump());
    answer(request, "application/json", "null");
  } else {
    answer(request, "text/html", g_page);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "load";
  g_page = mode == "roundtrip" ? kRoundTripPage : mode == "files" ? kFilesPage : kLoadPage;
  gtk_init(&argc, &argv);
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "bare", on_request, nullptr, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), "bare");
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare");
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  gtk_window_maximize(GTK_WINDOW(window));
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bare://localhost/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
