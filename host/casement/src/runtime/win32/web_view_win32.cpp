// A window's web view: the controller on the client area, the settings, the
// scripts at document start, the filters that bring the shell's origins to
// us, the navigation and permission rules, and the page's event queue.

#include <cstdio>

#include "casement/log.hpp"
#include "casement/origins.hpp"
#include "casement/platform/win32/co_task_string.hpp"
#include "casement/platform/win32/wide.hpp"
#include "casement/runtime/win32.hpp"
#include "casement/url.hpp"
#include "core/guard.hpp"
#include "runtime/common/bridge_script.hpp"
#include "runtime/common/origin_judge.hpp"
#include "runtime/win32/com_handler.hpp"
#include "runtime/win32/window_core.hpp"

namespace casement::runtime::win32 {

using casement::win32::CoTaskString;
using casement::win32::from_wide;
using casement::win32::to_wide;

namespace {

// The engine drops request bodies past about 2 MB; pieces of 1 MiB stay
// well below that.
constexpr std::size_t kBodyPieceBytes = 1024 * 1024;

using WeakCore = std::weak_ptr<WindowCore>;

std::string origin_of(std::string_view url) {
  auto parsed = Url::parse(url);
  return parsed && !parsed->host.empty() ? parsed->origin() : std::string();
}

bool is_shell_url(std::string_view url) {
  const std::string origin = origin_of(url);
  return origin == origins().page;
}

void add_script(abi::ICoreWebView2* view, const std::string& source) {
  view->AddScriptToExecuteOnDocumentCreated(to_wide(source).c_str(), nullptr);
}

void configure(WindowCore& core) {
  const auto& s = core.settings;
  ComPtr<abi::ICoreWebView2Settings> settings;
  if (SUCCEEDED(core.view->get_Settings(settings.put())) && settings) {
#ifdef NDEBUG
    constexpr bool kDevtoolsByDefault = false;
#else
    constexpr bool kDevtoolsByDefault = true;
#endif
    settings->put_IsScriptEnabled(s.javascriptDisabled ? FALSE : TRUE);
    settings->put_IsWebMessageEnabled(TRUE);
    settings->put_AreDevToolsEnabled(s.devtools.value_or(kDevtoolsByDefault) ? TRUE : FALSE);
    settings->put_IsZoomControlEnabled(s.zoomHotkeysEnabled ? TRUE : FALSE);
    settings->put_AreDefaultContextMenusEnabled(TRUE);
    settings->put_IsStatusBarEnabled(FALSE);
    settings->put_IsBuiltInErrorPageEnabled(TRUE);
  }
}

void subscribe(const std::shared_ptr<WindowCore>& core) {
  abi::ICoreWebView2* view = core->view.get();
  EventRegistrationToken token{};
  WeakCore weak = core;

  for (const auto& origin : {origins().page, origins().channel})
    view->AddWebResourceRequestedFilter(to_wide(origin + "/*").c_str(), abi::kResourceContextAll);
  view->add_WebResourceRequested(
      make_handler<abi::ICoreWebView2WebResourceRequestedEventHandler>(
          [weak](abi::ICoreWebView2*, abi::ICoreWebView2WebResourceRequestedEventArgs* args) {
            if (auto c = weak.lock(); c && args) serve_request(c, args);
            return S_OK;
          })
          .get(),
      &token);

  // Only the shell's own pages load in a window: anything else is cancelled
  // before it starts.
  view->add_NavigationStarting(
      make_handler<abi::ICoreWebView2NavigationStartingEventHandler>(
          [weak](abi::ICoreWebView2*, abi::ICoreWebView2NavigationStartingEventArgs* args) {
            auto c = weak.lock();
            if (!c || !args) return S_OK;
            CoTaskString uri;
            args->get_Uri(uri.put());
            const std::string url = uri.utf8();
            const bool external_window = c->settings.url.kind == WindowUrl::Kind::External &&
                                         origin_of(url) == origin_of(c->settings.url.value);
            if (!is_shell_url(url) && !external_window && url != "about:blank") {
              log::warn(kLogTarget, "window " + c->label + " does not navigate to another origin: " + origin_of(url));
              args->put_Cancel(TRUE);
              return S_OK;
            }
            c->page_replaced(url);
            return S_OK;
          })
          .get(),
      &token);

  // A new window is never opened by the engine; links meant for the system's
  // browser are taken by the opener's click script before they get here.
  view->add_NewWindowRequested(
      make_handler<abi::ICoreWebView2NewWindowRequestedEventHandler>(
          [weak](abi::ICoreWebView2*, abi::ICoreWebView2NewWindowRequestedEventArgs* args) {
            if (!args) return S_OK;
            args->put_Handled(TRUE);
            if (auto c = weak.lock()) log::debug(kLogTarget, "window " + c->label + " opens no new window");
            return S_OK;
          })
          .get(),
      &token);

  // Microphone, camera, notifications and the rest: refused, as on Linux,
  // where the engine refuses what the shell does not answer.
  view->add_PermissionRequested(
      make_handler<abi::ICoreWebView2PermissionRequestedEventHandler>(
          [](abi::ICoreWebView2*, abi::ICoreWebView2PermissionRequestedEventArgs* args) {
            if (args) args->put_State(abi::kPermissionDeny);
            return S_OK;
          })
          .get(),
      &token);

  // A failed browser process: logged, the page loaded again once.
  view->add_ProcessFailed(make_handler<abi::ICoreWebView2ProcessFailedEventHandler>(
                              [weak](abi::ICoreWebView2*, abi::ICoreWebView2ProcessFailedEventArgs* args) {
                                auto c = weak.lock();
                                if (!c) return S_OK;
                                int kind = -1;
                                if (args) args->get_ProcessFailedKind(&kind);
                                log::error(kLogTarget, "the web view process of window " + c->label +
                                                           " failed (kind " + std::to_string(kind) + ")");
                                c->page_replaced("");
                                if (c->view && !std::exchange(c->reloaded_after_failure, true)) c->view->Reload();
                                return S_OK;
                              })
                              .get(),
                          &token);
}

void on_controller(const std::shared_ptr<WindowCore>& core, ComPtr<abi::ICoreWebView2Controller> controller) {
  if (!core->hwnd || !core->delegate) {
    controller->Close();
    return;
  }
  core->controller = std::move(controller);
  if (FAILED(core->controller->get_CoreWebView2(core->view.put())) || !core->view) {
    log::error(kLogTarget, "the web view of window " + core->label + " has no page");
    return;
  }
  configure(*core);
  subscribe(core);
  add_script(core->view.get(), detail::ipc_bridge_script(origins().channel + "/", core->label, kBodyPieceBytes));
  if (auto d = core->delegate) {
    std::vector<std::string> scripts;
    core::guarded("the window's scripts", [&] { scripts = d->init_scripts(); });
    for (const auto& script : scripts) add_script(core->view.get(), script);
  }
  core->fit_web_view();
  core->controller->put_IsVisible(TRUE);
  if (GetFocus() == core->hwnd) core->controller->MoveFocus(abi::kMoveFocusProgrammatic);
  core->view->Navigate(to_wide(detail::window_url(origins(), core->settings.url)).c_str());
}

}  // namespace

void Shared::with_environment(std::function<void(abi::ICoreWebView2Environment*)> then) {
  if (environment) {
    then(environment.get());
    return;
  }
  waiting.push_back(std::move(then));
  if (environment_requested) return;
  environment_requested = true;
  std::weak_ptr<Shared> weak = weak_from_this();
  auto done = make_handler<abi::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [weak](HRESULT error, abi::ICoreWebView2Environment* env) {
        auto self = weak.lock();
        if (!self) return S_OK;
        auto waiting = std::move(self->waiting);
        if (FAILED(error) || !env) {
          log::error(kLogTarget, "the web view engine did not start (HRESULT 0x" + hex_of(error) + ")");
          return S_OK;
        }
        self->environment = ComPtr<abi::ICoreWebView2Environment>::borrow(env);
        for (auto& next : waiting) core::guarded("a web view's creation", [&] { next(env); });
        return S_OK;
      });
  const HRESULT started = engine.create_environment(user_data_folder, done.get());
  if (FAILED(started)) log::error(kLogTarget, "the web view engine did not start (HRESULT 0x" + hex_of(started) + ")");
}

std::string hex_of(HRESULT value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(value));
  return text;
}

void attach_web_view(const std::shared_ptr<WindowCore>& core) {
  WeakCore weak = core;
  core->shared->with_environment([weak](abi::ICoreWebView2Environment* env) {
    auto c = weak.lock();
    if (!c || !c->hwnd) return;
    auto done = make_handler<abi::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
        [weak](HRESULT error, abi::ICoreWebView2Controller* controller) {
          auto c = weak.lock();
          if (FAILED(error) || !controller) {
            log::error(kLogTarget, "the web view of window " + (c ? c->label : std::string("?")) +
                                       " was not created (HRESULT 0x" + hex_of(error) + ")");
            return S_OK;
          }
          auto held = ComPtr<abi::ICoreWebView2Controller>::borrow(controller);
          if (!c) {
            held->Close();
            return S_OK;
          }
          on_controller(c, std::move(held));
          return S_OK;
        });
    env->CreateCoreWebView2Controller(c->hwnd, done.get());
  });
}

void WindowCore::page_replaced(const std::string& url) {
  events.reset();
  uploads.reset();
  if (auto d = delegate) core::guarded("a navigation", [&] { d->on_navigation(url); });
}

void WindowCore::deliver(const std::string& name, const Json& payload) {
  if (!hwnd || !delegate || !delegate->listens(name)) return;
  events.push(name, payload.dump(-1, ' ', false, Json::error_handler_t::replace));
  flush_events();
}

// The batch as a string argument of the bridge's deliver(): JSON text is a
// JavaScript string literal here, so nothing of the data becomes code.
void WindowCore::flush_events() {
  if (!view) return;
  auto batch = events.take_batch();
  if (!batch) return;
  const std::string script =
      "window.__CASEMENT_INTERNALS__.deliver(" + Json(*batch).dump(-1, ' ', false, Json::error_handler_t::replace) + ");";
  WeakCore weak = weak_from_this();
  const std::uint64_t generation = events.generation();
  auto done = make_handler<abi::ICoreWebView2ExecuteScriptCompletedHandler>([weak, generation](HRESULT error, LPCWSTR) {
    if (FAILED(error)) log::debug(kLogTarget, "an event delivery did not reach the page (HRESULT 0x" + hex_of(error) + ")");
    auto c = weak.lock();
    if (!c || c->events.generation() != generation) return S_OK;
    c->events.delivered();
    c->flush_events();
    return S_OK;
  });
  if (FAILED(view->ExecuteScript(to_wide(script).c_str(), done.get()))) events.delivered();
}

}  // namespace casement::runtime::win32
