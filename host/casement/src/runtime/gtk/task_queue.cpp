#include "runtime/gtk/task_queue.hpp"

#include <glib-object.h>

#include <atomic>
#include <exception>
#include <thread>

#include "casement/log.hpp"
#include "core/guard.hpp"

namespace casement::runtime::gtk {

namespace {
std::atomic<std::thread::id> g_main_thread;
}

void set_main_thread() { g_main_thread = std::this_thread::get_id(); }
bool on_main_thread() { return g_main_thread.load() == std::this_thread::get_id(); }

void TaskQueue::post(std::function<void()> task) {
  bool schedule = false;
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    schedule = !scheduled_;
    scheduled_ = true;
  }
  // One idle source drains everything queued so far; the source keeps the
  // queue alive until it has run.
  if (schedule)
    g_idle_add_full(G_PRIORITY_DEFAULT, &TaskQueue::run, new std::shared_ptr<TaskQueue>(shared_from_this()),
                    [](gpointer p) { delete static_cast<std::shared_ptr<TaskQueue>*>(p); });
}

gboolean TaskQueue::run(gpointer data) {
  TaskQueue& self = **static_cast<std::shared_ptr<TaskQueue>*>(data);
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(self.mutex_);
    batch.swap(self.tasks_);
    self.scheduled_ = false;
  }
  for (auto& task : batch) core::guarded("a task on the main thread", task);
  return G_SOURCE_REMOVE;
}

void release_on_main(gpointer object) {
  if (!object) return;
  if (on_main_thread()) {
    g_object_unref(object);
    return;
  }
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer o) {
        g_object_unref(o);
        return G_SOURCE_REMOVE;
      },
      object, nullptr);
}

}  // namespace casement::runtime::gtk
