#pragma once

// The GTK side of the runtime's windows. Internal to the GTK runtime; every
// function here runs on the main thread.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "casement/platform/linux/glib_handles.hpp"
#include "casement/runtime.hpp"
#include "runtime/common/page_events.hpp"
#include "runtime/gtk/task_queue.hpp"

namespace casement::runtime::gtk {

using platform::GObjectPtr;

struct WindowCore;

// What all windows share: the web context with the shell's two schemes, and
// the map from a web view back to its window for the schemes' requests.
struct Engine {
  GObjectPtr<WebKitWebContext> context;
  std::shared_ptr<TaskQueue> queue;
  std::map<WebKitWebView*, std::weak_ptr<WindowCore>> views;

  std::shared_ptr<WindowCore> find(WebKitWebView* view) const;
};

// Registers the schemes on the engine's context (gtk_schemes.cpp).
void register_schemes(const std::shared_ptr<Engine>& engine);

// One window and its web view. The backend owns it; signal handlers hold weak
// references, so a late signal of a window that has gone finds nothing.
struct WindowCore : std::enable_shared_from_this<WindowCore> {
  std::string label;
  std::shared_ptr<WindowDelegate> delegate;  // null once the backend has gone
  std::shared_ptr<Engine> engine;
  GtkWidget* window = nullptr;  // null once GTK destroyed it
  WebKitWebView* view = nullptr;
  detail::PageEvents events;
  std::optional<bool> focused;
  int x = 0, y = 0, width = 0, height = 0;

  // Hands the core one window event; the delegate may drop the backend (and
  // so this core's owner) while it runs.
  void report(const WindowEvent& event);
  void deliver(const std::string& name, const Json& payload);
  void flush_events();
};

// The system's file chooser, modal to the window (gtk_file_dialog.cpp).
void show_file_dialog(WindowCore& core, const FileDialogRequest& request, FileDialogDone done);
// The view's drags of files become the window's events (gtk_drag_drop.cpp).
void take_drops(const std::shared_ptr<WindowCore>& core);

Result<std::unique_ptr<WindowBackend>> create_gtk_window(const std::shared_ptr<Engine>& engine,
                                                         const WindowSettings& settings,
                                                         std::shared_ptr<WindowDelegate> delegate);

}  // namespace casement::runtime::gtk
