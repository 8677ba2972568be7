#pragma once

#include <glib.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace casement::runtime::gtk {

// The thread that runs GTK. Every window and web-view call happens there.
void set_main_thread();
bool on_main_thread();

// Tasks for the main thread, run in the order they were posted. Posting works
// from any thread and before GTK starts: the tasks wait in GLib's default
// main context, which exists from the start, until the loop runs.
class TaskQueue : public std::enable_shared_from_this<TaskQueue> {
 public:
  void post(std::function<void()> task);

 private:
  static gboolean run(gpointer self);

  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  bool scheduled_ = false;
};

// Drops a GObject reference on the main thread: WebKit's objects must not be
// released elsewhere.
void release_on_main(gpointer object);

}  // namespace casement::runtime::gtk
