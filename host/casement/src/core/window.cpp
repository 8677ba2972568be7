#include "casement/window.hpp"

#include <future>

#include "casement/app.hpp"
#include "core/app_core.hpp"

namespace casement {

AppHandle Window::app_handle() const { return core::Access::handle(app_); }

// Runs `fn` on the window's backend on the main thread. From another thread
// the call hops there and waits; a window closed meanwhile fails the call.
template <class T, class F>
Result<T> Window::with_backend(F&& fn) const {
  auto gone = [] { return fail(ErrorCode::WindowGone, std::string(kWindowGoneText)); };
  auto body = [app = app_, label = label_, gone, fn = std::forward<F>(fn)]() -> Result<T> {
    auto backend = app->windows().find(label);
    if (!backend) return gone();
    return fn(*backend);
  };
  if (app_->runtime().is_main_thread()) return body();
  // A window that is gone fails at once, without a trip to a loop that may
  // have ended with it.
  if (!app_->windows().find(label_)) return gone();
  auto promise = std::make_shared<std::promise<Result<T>>>();
  auto future = promise->get_future();
  app_->runtime().post([promise, body = std::move(body)]() mutable { promise->set_value(body()); });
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
Result<void> Window::unmaximize() const {
  return with_backend<void>([](WindowBackend& b) { return b.unmaximize(); });
}
Result<WindowFacts> Window::facts() const {
  return with_backend<WindowFacts>([](WindowBackend& b) { return b.facts(); });
}
Result<ScreenFacts> Window::screen() const {
  return with_backend<ScreenFacts>([](WindowBackend& b) { return b.screen(); });
}
Result<void> Window::close() const { return with_backend<void>([](WindowBackend& b) { return b.close(); }); }

void Window::show_file_dialog(FileDialogRequest request, FileDialogDone done) const {
  app_->runtime().post([app = app_, label = label_, request = std::move(request), done = std::move(done)] {
    auto backend = app->windows().find(label);
    if (!backend) return done(fail(ErrorCode::WindowGone, std::string(kWindowGoneText)));
    backend->show_file_dialog(request, done);
  });
}

// A runtime without a file chooser says so.
void WindowBackend::show_file_dialog(const FileDialogRequest&, FileDialogDone done) {
  done(fail(ErrorCode::Unavailable, "this runtime has no file chooser"));
}

}  // namespace casement
