// The shell's two schemes on WebKitGTK: "casement" serves the pages and their
// assets, "ipc" carries the page calls (core/ipc_channel.hpp has the wire
// form). Requests are read, answered and released on the main thread.

#include <exception>
#include <memory>

#include "casement/log.hpp"
#include "casement/origins.hpp"
#include "casement/runtime/gtk.hpp"
#include "runtime/common/ipc_channel.hpp"
#include "runtime/common/origin_judge.hpp"
#include "runtime/gtk/gtk_window.hpp"

namespace casement::runtime::gtk {

namespace channel = casement::detail::channel;

namespace {

constexpr std::string_view kNoWindowText = "the request comes from no window of the shell";

// A request kept for an answer that may come later or from another thread;
// its last reference goes on the main thread.
class HeldRequest {
 public:
  explicit HeldRequest(WebKitURISchemeRequest* request) : request_(request) { g_object_ref(request_); }
  ~HeldRequest() { release_on_main(request_); }
  HeldRequest(const HeldRequest&) = delete;
  HeldRequest& operator=(const HeldRequest&) = delete;
  WebKitURISchemeRequest* get() const { return request_; }

 private:
  WebKitURISchemeRequest* request_;
};

void finish(WebKitURISchemeRequest* request, int status, std::string_view content_type,
            const std::vector<std::pair<std::string, std::string>>& headers, std::string body) {
  auto* owned = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  GObjectPtr<GInputStream> stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
  const auto length = static_cast<gint64>(g_bytes_get_size(bytes));
  g_bytes_unref(bytes);

  auto response = GObjectPtr<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
  const std::string type(content_type);
  webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
  SoupMessageHeaders* soup = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // The page reads the media type from the headers; the engine does not add it there.
  soup_message_headers_replace(soup, "Content-Type", type.c_str());
  for (const auto& [name, value] : headers) soup_message_headers_append(soup, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), soup);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// ---- "casement": pages and assets -----------------------------------------------

void serve_page_request(Engine& engine, WebKitURISchemeRequest* request) {
  auto core = engine.find(webkit_uri_scheme_request_get_web_view(request));
  auto delegate = core ? core->delegate : nullptr;
  if (!delegate) {
    finish(request, 404, "text/plain", {}, std::string(kNoWindowText));
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  AssetResponse asset = delegate->on_asset(path && *path ? path : "/");
  finish(request, asset.status, asset.mime_type, asset.headers,
         std::string(reinterpret_cast<const char*>(asset.body.data()), asset.body.size()));
}

// ---- "ipc": the command channel -----------------------------------------------

const std::vector<std::pair<std::string, std::string>>& channel_headers() {
  // Every answer is for the page that asked; the page's origin differs from
  // the channel's, so the answer must say that it may be read.
  static const std::vector<std::pair<std::string, std::string>> headers = {{"Access-Control-Allow-Origin", "*"}};
  return headers;
}

void answer(WebKitURISchemeRequest* request, channel::Answer a) {
  finish(request, a.status, a.content_type, channel_headers(), std::move(a.body));
}

// The body in memory, or the refusal when it passes the limit (read no
// further than one chunk beyond it).
Result<Bytes> read_body(WebKitURISchemeRequest* request) {
  Bytes body;
  GObjectPtr<GInputStream> stream = GObjectPtr<GInputStream>::adopt(webkit_uri_scheme_request_get_http_body(request));
  if (!stream) return body;
  // Main thread only; most bodies are a few bytes and fit in one read.
  static std::uint8_t chunk[64 * 1024];
  for (;;) {
    GError* error = nullptr;
    gssize n = g_input_stream_read(stream.get(), chunk, sizeof chunk, nullptr, &error);
    if (n < 0) {
      std::string why = error ? error->message : "unknown error";
      if (error) g_error_free(error);
      return fail("the call's body could not be read: " + why);
    }
    if (n == 0) return body;
    body.insert(body.end(), chunk, chunk + n);
    if (body.size() > channel::kMaxBodyBytes) return fail(channel::body_too_large_text());
  }
}

std::optional<std::string_view> request_origin(WebKitURISchemeRequest* request) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  if (!origin) return std::nullopt;
  return std::string_view(origin);
}

void serve_channel_request(Engine& engine, WebKitURISchemeRequest* request) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  auto core = engine.find(view);
  auto delegate = core ? core->delegate : nullptr;
  if (!delegate) return answer(request, channel::reject(kNoWindowText));

  const char* path = webkit_uri_scheme_request_get_path(request);
  auto target = channel::parse_path(path ? path : "");
  if (!target) return answer(request, channel::reject(target.error().message));
  const char* method_text = webkit_uri_scheme_request_get_http_method(request);
  std::string_view method = method_text ? method_text : "GET";
  if (method != channel::method_for(target->route))
    return answer(request, channel::reject(channel::wrong_method_text(method, channel::method_for(target->route))));

  // This engine keeps large bodies: its bridge sends none in pieces.
  if (target->route == channel::Route::Part)
    return answer(request, channel::reject(channel::unknown_route_text(path ? path : "")));

  // The page's bridge is there: events may go to it from now on.
  core->events.mark_ready();

  if (target->route == channel::Route::Event) {
    auto payload = core->events.take_payload(std::stoull(target->name));
    if (!payload) return answer(request, channel::reject(channel::no_event_text(target->name)));
    channel::Answer a;
    a.body = std::move(*payload);
    answer(request, std::move(a));
    core->flush_events();
    return;
  }

  auto bytes = read_body(request);
  if (!bytes) return answer(request, channel::reject(bytes.error().message));
  auto body = channel::decode_body(target->route, std::move(*bytes));
  if (!body) return answer(request, channel::reject(body.error().message));
  Json raw_args = Json::object();
  if (target->route == channel::Route::Bytes) {
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    std::string_view full = uri ? uri : "";
    auto mark = full.find('?');
    auto args = channel::decode_raw_args(mark == std::string_view::npos ? "" : full.substr(mark + 1));
    if (!args) return answer(request, channel::reject(args.error().message));
    raw_args = std::move(*args);
  }

  const char* page = webkit_web_view_get_uri(view);
  IpcRequest call{std::move(target->name), std::move(*body), core->label,
                  detail::judge(origins().page, page ? page : "", request_origin(request)), std::move(raw_args)};

  auto held = std::make_shared<HeldRequest>(request);
  std::weak_ptr<TaskQueue> queue = engine.queue;
  Resolver resolver([held, queue](InvokeResponse response) {
    if (on_main_thread()) {
      answer(held->get(), channel::encode(response));
      return;
    }
    if (auto q = queue.lock())
      q->post([held, response = std::move(response)] { answer(held->get(), channel::encode(response)); });
  });
  delegate->on_ipc(std::move(call), std::move(resolver));
  core->flush_events();
}

using Serve = void (*)(Engine&, WebKitURISchemeRequest*);

template <Serve serve>
void on_request(WebKitURISchemeRequest* request, gpointer data) {
  auto engine = static_cast<std::weak_ptr<Engine>*>(data)->lock();
  if (!engine) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CLOSED, "the shell has ended");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  try {
    serve(*engine, request);
  } catch (const std::exception& e) {
    log::error(kLogTarget, std::string("a request of the shell's scheme failed: ") + e.what());
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, e.what());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
  }
}

void register_scheme(const std::shared_ptr<Engine>& engine, std::string_view scheme, WebKitURISchemeRequestCallback cb) {
  const std::string name(scheme);
  webkit_web_context_register_uri_scheme(engine->context.get(), name.c_str(), cb, new std::weak_ptr<Engine>(engine),
                                         [](gpointer p) { delete static_cast<std::weak_ptr<Engine>*>(p); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(engine->context.get());
  // Secure: the pages are a secure context and may fetch the channel (a
  // secure page may not reach an insecure scheme). CORS-enabled: the page
  // origin fetches from the channel origin.
  webkit_security_manager_register_uri_scheme_as_secure(security, name.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name.c_str());
}

}  // namespace

void register_schemes(const std::shared_ptr<Engine>& engine) {
  register_scheme(engine, casement::origins::kShellScheme, on_request<serve_page_request>);
  register_scheme(engine, casement::origins::kChannelScheme, on_request<serve_channel_request>);
}

}  // namespace casement::runtime::gtk
