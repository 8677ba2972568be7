#include "core/window_delegate.hpp"

#include "core/app_core.hpp"
#include "core/asset_protocol.hpp"
#include "core/drag_drop.hpp"
#include "core/guard.hpp"

namespace casement::core {

void WindowDelegateImpl::on_window_event(const WindowEvent& event) {
  auto app = app_.lock();
  if (!app) return;
  Window window = Access::window(app, label_);
  for (auto& plugin : app->plugins())
    guarded("a plugin's window-event hook", [&] { plugin->on_window_event(window, event); });
  for (auto& handler : app->window_handlers()) guarded("a window-event handler", [&] { handler(window, event); });
  if (const auto* drag = std::get_if<window_event::DragDrop>(&event)) deliver_drag_drop(*app, label_, *drag);
  app->fire_run_event(run_event::Window{label_, event});
  if (std::holds_alternative<window_event::Destroyed>(event)) {
    app->page_closed(label_);
    app->window_destroyed(label_);
  }
}

void WindowDelegateImpl::on_ipc(IpcRequest request, Resolver resolver) {
  auto app = app_.lock();
  if (!app) {
    resolver.reject(Json("the application has ended"));
    return;
  }
  Invoke call;
  call.command = std::move(request.command);
  call.body = std::move(request.body);
  call.raw_args = std::move(request.raw_args);
  call.window = label_;
  call.webview = request.webview.empty() ? label_ : std::move(request.webview);
  call.origin = std::move(request.origin);
  call.resolver = std::move(resolver);
  app->router().dispatch(app->handle(), std::move(call));
}

AssetResponse WindowDelegateImpl::on_asset(std::string_view path) {
  auto app = app_.lock();
  if (!app) return AssetResponse{503, "text/plain", {}, {}};
  return detail::serve_asset(app->context(), path);
}

void WindowDelegateImpl::on_navigation(const std::string&) {
  if (auto app = app_.lock()) {
    app->page_replaced(label_);
    app->page_closed(label_);
  }
}

std::optional<RgbaImage> WindowDelegateImpl::window_icon() {
  auto app = app_.lock();
  return app ? app->context().defaultWindowIcon : std::nullopt;
}

bool WindowDelegateImpl::listens(std::string_view event) {
  auto app = app_.lock();
  return app && app->events().pages().listens(label_, event);
}

std::vector<std::string> WindowDelegateImpl::init_scripts() {
  std::vector<std::string> scripts;
  auto app = app_.lock();
  if (!app) return scripts;
  for (auto& plugin : app->plugins())
    for (auto& s : plugin->init_scripts()) scripts.push_back(std::move(s));
  if (app->context().pluginScripts)
    for (auto& s : *app->context().pluginScripts) scripts.push_back(s);
  return scripts;
}

}  // namespace casement::core
