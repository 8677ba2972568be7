// The shell's two origins on the engine's resource requests: the page origin
// serves the pages and their assets, the channel origin carries the page
// calls (runtime/common/ipc_channel.hpp has the wire form). Requests arrive
// and are answered on the main thread; call bodies are read on the reader's
// thread, as the engine asks.

#include <shlwapi.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "casement/log.hpp"
#include "casement/platform/win32/co_task_string.hpp"
#include "casement/platform/win32/wide.hpp"
#include "casement/runtime/win32.hpp"
#include "casement/url.hpp"
#include "core/guard.hpp"
#include "runtime/common/ipc_channel.hpp"
#include "runtime/common/origin_judge.hpp"
#include "runtime/win32/body_reader.hpp"
#include "runtime/win32/window_core.hpp"

namespace casement::runtime::win32 {

namespace channel = casement::detail::channel;
using casement::win32::CoTaskString;
using casement::win32::from_wide;
using casement::win32::to_wide;

namespace {

constexpr std::string_view kNoWindowText = "the request comes from no window of the shell";
using Headers = std::vector<std::pair<std::string, std::string>>;

const char* reason_of(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    default: return "";
  }
}

// The engine's response: the whole body in a memory stream, so that it is
// complete before the engine reads it, and headers as one text of lines.
ComPtr<abi::ICoreWebView2WebResourceResponse> make_response(abi::ICoreWebView2Environment* env, int status,
                                                             std::string_view content_type, const Headers& headers,
                                                             const std::string& body) {
  ComPtr<abi::ICoreWebView2WebResourceResponse> response;
  if (!env) return response;
  std::string lines = "Content-Type: " + std::string(content_type);
  for (const auto& [name, value] : headers) lines += "\r\n" + name + ": " + value;
  ComPtr<IStream> stream(SHCreateMemStream(reinterpret_cast<const BYTE*>(body.data()), static_cast<UINT>(body.size())));
  if (!stream) return response;
  env->CreateWebResourceResponse(stream.get(), status, to_wide(reason_of(status)).c_str(), to_wide(lines).c_str(),
                                 response.put());
  return response;
}

const Headers& channel_headers() {
  // Every answer is for the page that asked; the page's origin differs from
  // the channel's, so the answer must say that it may be read.
  static const Headers headers = {{"Access-Control-Allow-Origin", "*"}};
  return headers;
}

// A request whose answer comes later: the engine waits on its deferral, which
// completes only after the response, with its whole body, is set.
class Pending {
 public:
  Pending(std::shared_ptr<Shared> shared, abi::ICoreWebView2WebResourceRequestedEventArgs* args)
      : shared_(std::move(shared)), args_(ComPtr<abi::ICoreWebView2WebResourceRequestedEventArgs>::borrow(args)) {
    args_->GetDeferral(deferral_.put());
  }
  Pending(const Pending&) = delete;
  Pending& operator=(const Pending&) = delete;
  ~Pending() {
    // Never left waiting: an answer that did not come ends the request.
    if (deferral_) deferral_->Complete();
  }

  void answer(channel::Answer a) {
    if (!deferral_) return;
    auto response = make_response(shared_->environment.get(), a.status, a.content_type, channel_headers(), a.body);
    if (response) args_->put_Response(response.get());
    std::exchange(deferral_, {})->Complete();
  }

 private:
  std::shared_ptr<Shared> shared_;
  ComPtr<abi::ICoreWebView2WebResourceRequestedEventArgs> args_;
  ComPtr<abi::ICoreWebView2Deferral> deferral_;
};

void answer_now(WindowCore& core, abi::ICoreWebView2WebResourceRequestedEventArgs* args, channel::Answer a) {
  auto response = make_response(core.shared->environment.get(), a.status, a.content_type, channel_headers(), a.body);
  if (response) args->put_Response(response.get());
}

void serve_asset(WindowCore& core, abi::ICoreWebView2WebResourceRequestedEventArgs* args, const Url& url) {
  auto delegate = core.delegate;
  AssetResponse asset;
  if (!delegate) {
    asset.status = 404;
    asset.mime_type = "text/plain";
    asset.body.assign(kNoWindowText.begin(), kNoWindowText.end());
  } else {
    asset = delegate->on_asset(url.path.empty() ? "/" : url.path);
  }
  auto response =
      make_response(core.shared->environment.get(), asset.status, asset.mime_type, asset.headers,
                    std::string(reinterpret_cast<const char*>(asset.body.data()), asset.body.size()));
  if (response) args->put_Response(response.get());
}

std::optional<std::string> header_of(abi::ICoreWebView2WebResourceRequest* request, const wchar_t* name) {
  ComPtr<abi::ICoreWebView2HttpRequestHeaders> headers;
  if (FAILED(request->get_Headers(headers.put())) || !headers) return std::nullopt;
  BOOL has = FALSE;
  if (FAILED(headers->Contains(name, &has)) || !has) return std::nullopt;
  CoTaskString value;
  if (FAILED(headers->GetHeader(name, value.put()))) return std::nullopt;
  return value.utf8();
}

// The call, its body in hand: decoded, judged and handed to the core, whose
// resolver answers on the main thread.
void dispatch_call(const std::shared_ptr<WindowCore>& core, std::shared_ptr<Pending> pending, channel::Target target,
                   Bytes bytes, std::optional<std::string> request_origin) {
  auto delegate = core->delegate;
  if (!delegate || !core->view) return pending->answer(channel::reject(kNoWindowText));
  auto body = channel::decode_body(target.route, std::move(bytes));
  if (!body) return pending->answer(channel::reject(body.error().message));
  CoTaskString source;
  core->view->get_Source(source.put());
  const std::string page = source.utf8();
  IpcRequest call{std::move(target.name), std::move(*body), core->label,
                  detail::judge(origins().page, page,
                                request_origin ? std::optional<std::string_view>(*request_origin) : std::nullopt)};
  std::weak_ptr<TaskWindow> tasks = core->shared->tasks;
  Resolver resolver([pending, tasks](InvokeResponse response) {
    auto t = tasks.lock();
    if (!t || t->on_main_thread()) {
      pending->answer(channel::encode(response));
      return;
    }
    t->post([pending, response = std::move(response)] { pending->answer(channel::encode(response)); });
  });
  core::guarded("a page call", [&] { delegate->on_ipc(std::move(call), std::move(resolver)); });
  core->flush_events();
}

void serve_channel(const std::shared_ptr<WindowCore>& core, abi::ICoreWebView2WebResourceRequestedEventArgs* args,
                   abi::ICoreWebView2WebResourceRequest* request, const Url& url) {
  if (!core->delegate) return answer_now(*core, args, channel::reject(kNoWindowText));
  auto target = channel::parse_path(url.path);
  if (!target) return answer_now(*core, args, channel::reject(target.error().message));
  CoTaskString method_text;
  request->get_Method(method_text.put());
  const std::string method = method_text.empty() ? "GET" : method_text.utf8();
  if (method != channel::method_for(target->route))
    return answer_now(*core, args,
                      channel::reject(channel::wrong_method_text(method, channel::method_for(target->route))));

  // The page's bridge is there: events may go to it from now on.
  core->events.mark_ready();

  if (target->route == channel::Route::Event) {
    auto payload = core->events.take_payload(std::stoull(target->name));
    if (!payload) return answer_now(*core, args, channel::reject(channel::no_event_text(target->name)));
    channel::Answer a;
    a.body = std::move(*payload);
    answer_now(*core, args, std::move(a));
    core->flush_events();
    return;
  }

  // Where the request comes from, as the engine sends it; the page cannot
  // write this header.
  auto request_origin = header_of(request, L"Origin");
  const std::string upload_owner = request_origin.value_or("");

  if (target->route != channel::Route::Part) {
    if (auto upload = detail::upload_of(url.query)) {
      auto joined = core->uploads.take(*upload, upload_owner);
      if (!joined) return answer_now(*core, args, channel::reject(joined.error().message));
      return dispatch_call(core, std::make_shared<Pending>(core->shared, args), std::move(*target),
                           std::move(*joined), std::move(request_origin));
    }
  }

  auto pending = std::make_shared<Pending>(core->shared, args);
  ComPtr<IStream> content;
  request->get_Content(content.put());
  std::weak_ptr<WindowCore> weak = core;
  const std::uint64_t generation = core->events.generation();
  auto then = [weak, pending, target = std::move(*target), request_origin, upload_owner,
               generation](Result<Bytes> bytes) mutable {
    auto c = weak.lock();
    if (!c) return pending->answer(channel::reject(kNoWindowText));
    if (!bytes) return pending->answer(channel::reject(bytes.error().message));
    if (target.route == channel::Route::Part) {
      // A piece of a page that has since been replaced belongs to nothing.
      if (c->events.generation() != generation) return pending->answer(channel::reject(channel::bad_upload_text(target.name)));
      auto added = c->uploads.add(target.name, upload_owner, *bytes);
      return pending->answer(added ? channel::encode(InvokeResponse{true, Json(nullptr)})
                                   : channel::reject(added.error().message));
    }
    dispatch_call(c, pending, std::move(target), std::move(*bytes), std::move(request_origin));
  };
  if (!content) return then(Bytes{});
  core->shared->reader->read(std::move(content), std::move(then));
}

}  // namespace

void serve_request(const std::shared_ptr<WindowCore>& core, abi::ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<abi::ICoreWebView2WebResourceRequest> request;
  if (FAILED(args->get_Request(request.put())) || !request) return;
  CoTaskString uri;
  request->get_Uri(uri.put());
  auto url = Url::parse(uri.utf8());
  if (!url) return;
  const std::string origin = url->origin();
  try {
    if (origin == origins().page)
      serve_asset(*core, args, *url);
    else if (origin == origins().channel)
      serve_channel(core, args, request.get(), *url);
  } catch (const std::exception& e) {
    log::error(kLogTarget, std::string("a request of the shell's origins failed: ") + e.what());
  }
}

}  // namespace casement::runtime::win32
