// The yardstick for the host's benchmarks: a bare WebKitGTK program with one
// custom scheme and nothing else. It does what the host does in the same
// measurement: a page loads from the scheme, then (mode "roundtrip") makes
// 10,000 sequential calls through the scheme that the program answers with
// JSON null, or (mode "load") reports its load event. Reports go to
// descriptor 3 as JSON lines, as the probe host's do.

#include <gtk/gtk.h>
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

std::string g_page;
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
  g_page = mode == "roundtrip" ? kRoundTripPage : kLoadPage;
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
