#pragma once

#include <memory>
#include <string>

#include "casement/error.hpp"

namespace casement {

class AppHandle;
class WindowBackend;
namespace detail { struct AppState; }

// The system's handle of a window: a GtkWindow* on Linux, an HWND on Windows.
using NativeHandle = void*;

inline constexpr std::string_view kHandleUnavailable = "the underlying handle is not available";

// A window of the application. Cheap to copy; every operation runs on the
// main thread (calls from other threads hop there and wait), and an
// operation on a window that has been destroyed fails.
class Window {
 public:
  Window(std::shared_ptr<detail::AppState> app, std::string label);

  const std::string& label() const { return label_; }
  // The application the window belongs to.
  AppHandle app_handle() const;

  Result<void> show() const;
  Result<void> hide() const;
  Result<void> unminimize() const;
  Result<void> minimize() const;
  Result<void> maximize() const;
  Result<void> set_focus() const;
  Result<void> set_title(std::string title) const;
  Result<std::string> title() const;
  Result<bool> is_visible() const;
  Result<bool> is_minimized() const;
  Result<bool> is_maximized() const;
  Result<bool> is_focused() const;
  Result<NativeHandle> native_handle() const;
  Result<void> close() const;

 private:
  template <class T, class F>
  Result<T> with_backend(F&& fn) const;

  std::shared_ptr<detail::AppState> app_;
  std::string label_;
};

}  // namespace casement
