#pragma once

// One window of the Windows runtime and its web view. Internal to the
// runtime; everything here runs on the main thread. The backend owns the
// core; the window procedure and the engine's callbacks hold weak
// references, so a late message or callback of a window that has gone finds
// nothing.

#include <windows.h>

#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "casement/platform/win32/com_ptr.hpp"
#include "casement/platform/win32/unique_handle.hpp"
#include "casement/runtime.hpp"
#include "runtime/common/page_events.hpp"
#include "runtime/common/upload_parts.hpp"
#include "runtime/win32/engine_loader.hpp"
#include "runtime/win32/task_window.hpp"
#include "runtime/win32/webview_abi.hpp"

namespace casement::runtime::win32 {

using casement::win32::ComPtr;

class BodyReader;
struct WindowCore;

// What all windows share: the engine and its one environment.
struct Shared : std::enable_shared_from_this<Shared> {
  Engine engine;
  std::wstring user_data_folder;
  std::shared_ptr<TaskWindow> tasks;
  std::shared_ptr<BodyReader> reader;
  ComPtr<abi::ICoreWebView2Environment> environment;
  bool environment_requested = false;
  std::vector<std::function<void(abi::ICoreWebView2Environment*)>> waiting;
  std::vector<std::weak_ptr<WindowCore>> windows;

  // Runs `then` once the environment exists (at once when it does); a failed
  // start is logged and nothing waiting runs.
  void with_environment(std::function<void(abi::ICoreWebView2Environment*)> then);
};

struct WindowCore : std::enable_shared_from_this<WindowCore> {
  std::string label;
  WindowSettings settings;
  std::shared_ptr<WindowDelegate> delegate;  // null once the backend has gone
  std::shared_ptr<Shared> shared;
  HWND hwnd = nullptr;  // null once the window is destroyed
  casement::win32::UniqueIcon small_icon, big_icon;

  ComPtr<abi::ICoreWebView2Controller> controller;
  ComPtr<abi::ICoreWebView2> view;
  detail::PageEvents events;
  detail::UploadParts uploads;
  bool reloaded_after_failure = false;

  std::optional<bool> focused;
  std::optional<bool> dark;
  int x = INT_MIN, y = INT_MIN, width = -1, height = -1;
  bool maximize_on_first_show = false;

  void report(const WindowEvent& event);
  void deliver(const std::string& name, const Json& payload);
  void flush_events();
  // Keeps the web view on the whole client area.
  void fit_web_view();
  // The page's document is new (or gone): what it had waiting is dropped.
  void page_replaced(const std::string& url);
};

// "8007000E": an HRESULT for a log line.
std::string hex_of(HRESULT value);

// The web view of a new window, once the engine is ready (web_view_win32.cpp).
void attach_web_view(const std::shared_ptr<WindowCore>& core);
// Serves a request of the shell's page or channel origin (resources_win32.cpp).
void serve_request(const std::shared_ptr<WindowCore>& core, abi::ICoreWebView2WebResourceRequestedEventArgs* args);

// The runtime's window (window_win32.cpp).
Result<std::unique_ptr<WindowBackend>> create_window(const std::shared_ptr<Shared>& shared,
                                                     const WindowSettings& settings,
                                                     std::shared_ptr<WindowDelegate> delegate);
Result<void> register_window_class();

}  // namespace casement::runtime::win32
