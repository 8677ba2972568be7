#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "casement/error.hpp"
#include "casement/file_dialog.hpp"

namespace casement {

class AppHandle;
class WindowBackend;
namespace core {
class AppCore;
struct Access;
}  // namespace core

// The system's handle of a window: a GtkWindow* on Linux, an HWND on Windows.
using NativeHandle = void*;

// The shell's texts about windows, the same from every runtime.
inline constexpr std::string_view kWindowGoneText = "the window no longer exists";        // ErrorCode::WindowGone
inline constexpr std::string_view kWindowNotFoundText = "window not found";                // ErrorCode::NotFound
inline constexpr std::string_view kHandleUnavailable = "the underlying handle is not available";  // Unavailable

// A rectangle on the screen in physical pixels.
struct ScreenRect {
  int x = 0, y = 0;
  int width = 0, height = 0;
};

struct MonitorInfo {
  std::string name;  // may be empty
  ScreenRect area;
  ScreenRect work_area;  // without panels and docks
  double scale_factor = 1.0;
};

// What a window is now, read in one step.
struct WindowFacts {
  ScreenRect inner;  // the content, without the frame
  ScreenRect outer;  // with the frame
  double scale_factor = 1.0;
  bool fullscreen = false;
  bool decorated = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool always_on_top = false;
  bool enabled = true;
  bool dark = false;  // the theme
  std::optional<MonitorInfo> monitor;  // the one that holds most of the window
};

struct ScreenFacts {
  std::vector<MonitorInfo> monitors;
  std::optional<std::size_t> primary;  // index into monitors
  int cursor_x = 0, cursor_y = 0;       // physical pixels
};

inline constexpr std::string_view kNotOnThisRuntimeText = "not available on this runtime";  // Unavailable

// A window of the application. Cheap to copy; every operation runs on the
// main thread (calls from other threads hop there and wait), and an
// operation on a window that has been destroyed fails with WindowGone.
class Window {
 public:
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
  Result<void> unmaximize() const;
  Result<WindowFacts> facts() const;
  // The monitors and the pointer, as seen from this window's display.
  Result<ScreenFacts> screen() const;
  Result<void> close() const;
  // The system's file chooser, modal to this window; `done` runs on the main
  // thread once the user has answered (from any thread; it does not wait).
  void show_file_dialog(FileDialogRequest request, FileDialogDone done) const;

 private:
  friend struct core::Access;
  Window(std::shared_ptr<core::AppCore> app, std::string label) : app_(std::move(app)), label_(std::move(label)) {}

  template <class T, class F>
  Result<T> with_backend(F&& fn) const;

  std::shared_ptr<core::AppCore> app_;
  std::string label_;
};

}  // namespace casement
