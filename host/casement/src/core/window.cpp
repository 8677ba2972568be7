#include "casement/window.hpp"

#include <future>

#include "casement/app.hpp"
#include "core/app_state.hpp"

namespace casement {

namespace {
constexpr std::string_view kWindowGone = "the window no longer exists";
}

Window::Window(std::shared_ptr<detail::AppState> app, std::string label)
    : app_(std::move(app)), label_(std::move(label)) {}

AppHandle Window::app_handle() const { return AppHandle(app_); }

// Runs `fn` on the window's backend on the main thread. From another thread
// the call hops there and waits; a window closed meanwhile fails the call.
template <class T, class F>
Result<T> Window::with_backend(F&& fn) const {
  auto app = app_;
  auto label = label_;
  auto body = [app, label, fn = std::forward<F>(fn)]() -> Result<T> {
    auto entry = app->find_window(label);
    if (!entry) return fail(std::string(kWindowGone));
    return fn(*entry->backend);
  };
  if (app->runtime->is_main_thread()) return body();
  // A window that is gone fails at once, without a trip to a loop that may
  // have ended with it.
  if (!app->find_window(label)) return fail(std::string(kWindowGone));
  auto promise = std::make_shared<std::promise<Result<T>>>();
  auto future = promise->get_future();
  app->runtime->post([promise, body = std::move(body)]() mutable { promise->set_value(body()); });
  return future.get();
}

Result<void> Window::show() const { return with_backend<void>([](WindowBackend& b) { return b.show(); }); }
Result<void> Window::hide() const { return with_backend<void>([](WindowBackend& b) { return b.hide(); }); }
Result<void> Window::unminimize() const {
  return with_backend<void>([](WindowBackend& b) { return b.unminimize(); });
}
Result<void> Window::minimize() const { return with_backend<void>([](WindowBackend& b) { return b.minimize(); }); }
Result<void> Window::maximize() const { return with_backend<void>([](WindowBackend& b) { return b.maximize(); }); }
Result<void> Window::set_focus() const {
  return with_backend<void>([](WindowBackend& b) { return b.set_focus(); });
}
Result<void> Window::set_title(std::string title) const {
  return with_backend<void>([title = std::move(title)](WindowBackend& b) { return b.set_title(title); });
}
Result<std::string> Window::title() const {
  return with_backend<std::string>([](WindowBackend& b) { return b.title(); });
}
Result<bool> Window::is_visible() const { return with_backend<bool>([](WindowBackend& b) { return b.is_visible(); }); }
Result<bool> Window::is_minimized() const {
  return with_backend<bool>([](WindowBackend& b) { return b.is_minimized(); });
}
Result<bool> Window::is_maximized() const {
  return with_backend<bool>([](WindowBackend& b) { return b.is_maximized(); });
}
Result<bool> Window::is_focused() const { return with_backend<bool>([](WindowBackend& b) { return b.is_focused(); }); }
Result<NativeHandle> Window::native_handle() const {
  return with_backend<NativeHandle>([](WindowBackend& b) { return b.native_handle(); });
}
Result<void> Window::close() const { return with_backend<void>([](WindowBackend& b) { return b.close(); }); }

}  // namespace casement
