#pragma once

// The interface every runtime (GTK, Win32, the headless mock) implements.
// The shell's core owns the logic; a runtime only moves events, calls and
// pixels between the system and the core.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "casement/assets.hpp"
#include "casement/config.hpp"
#include "casement/error.hpp"
#include "casement/file_dialog.hpp"
#include "casement/ipc.hpp"
#include "casement/window.hpp"
#include "casement/window_event.hpp"

namespace casement {

// A response of the shell's local origin.
struct AssetResponse {
  int status = 200;
  std::string mime_type;
  std::vector<std::pair<std::string, std::string>> headers;
  Bytes body;
};

// A page call as the runtime's transport received it.
struct IpcRequest {
  std::string command;
  InvokeBody body;
  std::string webview;  // label of the web view the call came from
  Origin origin;
  Json raw_args = Json::object();  // beside a raw body: its JSON arguments
};

// The core's side of one window, handed to the runtime at creation.
class WindowDelegate {
 public:
  virtual ~WindowDelegate() = default;
  virtual void on_window_event(const WindowEvent& event) = 0;
  // Called on the main thread; `resolver` answers the page.
  virtual void on_ipc(IpcRequest request, Resolver resolver) = 0;
  // A request to the shell's local origin, path beginning with "/".
  virtual AssetResponse on_asset(std::string_view path) = 0;
  // Scripts to run at document start in every page of the window.
  virtual std::vector<std::string> init_scripts() = 0;
  // A new document replaced the page of the window's web view: whatever the
  // old page registered (its event listeners) is gone.
  virtual void on_navigation(const std::string& url) {}
  // Whether the page listens to `event`; a runtime sends the page no event
  // that nobody there listens to.
  virtual bool listens(std::string_view event) { return true; }
  // The icon the window shows (static data, referred to).
  virtual std::optional<RgbaImage> window_icon() { return std::nullopt; }
};

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;
  virtual Result<void> show() = 0;
  virtual Result<void> hide() = 0;
  virtual Result<void> unminimize() = 0;
  virtual Result<void> minimize() = 0;
  virtual Result<void> maximize() = 0;
  virtual Result<void> set_focus() = 0;
  virtual Result<void> set_title(const std::string& title) = 0;
  virtual Result<std::string> title() = 0;
  virtual Result<bool> is_visible() = 0;
  virtual Result<bool> is_minimized() = 0;
  virtual Result<bool> is_maximized() = 0;
  virtual Result<bool> is_focused() = 0;
  virtual Result<NativeHandle> native_handle() = 0;
  virtual Result<void> close() = 0;
  // A runtime that cannot tell answers Unavailable.
  virtual Result<void> unmaximize() { return fail(ErrorCode::Unavailable, std::string(kNotOnThisRuntimeText)); }
  virtual Result<WindowFacts> facts() { return fail(ErrorCode::Unavailable, std::string(kNotOnThisRuntimeText)); }
  virtual Result<ScreenFacts> screen() { return fail(ErrorCode::Unavailable, std::string(kNotOnThisRuntimeText)); }
  // Delivers an event to the window's page (queued until its bridge is ready).
  virtual void deliver_event(const std::string& name, const Json& payload) = 0;
  // Shows the system's file chooser modal to the window; `done` runs once,
  // on the main thread, when the user has chosen or cancelled.
  virtual void show_file_dialog(const FileDialogRequest& request, FileDialogDone done);
};

// The core's side of the whole runtime.
class RuntimeDelegate {
 public:
  virtual ~RuntimeDelegate() = default;
  // The event loop is running: create windows, then call the app's callback.
  virtual void on_ready() = 0;
  // Every window was closed, or the system asks to quit.
  virtual void on_exit_requested(int code) = 0;
};

class Runtime {
 public:
  virtual ~Runtime() = default;

  // Short name, for logs ("gtk", "mock", "win32").
  virtual std::string_view name() const = 0;

  // Prepares the toolkit on the calling thread, which becomes the main thread.
  // Called after the plugins have started; `post` must already work before
  // it (plugins may emit events while they start).
  virtual Result<void> initialize(const AppConfiguration& config) = 0;

  // Runs the event loop until `quit` is called; returns the exit code.
  virtual int run(RuntimeDelegate& delegate) = 0;
  virtual void quit(int code) = 0;

  // Thread-safe: runs `task` on the main thread, in order of posting.
  virtual void post(std::function<void()> task) = 0;
  virtual bool is_main_thread() const = 0;

  virtual Result<std::unique_ptr<WindowBackend>> create_window(const WindowSettings& settings,
                                                               std::shared_ptr<WindowDelegate> delegate) = 0;
};

using RuntimeFactory = std::function<std::unique_ptr<Runtime>()>;

}  // namespace casement
