#pragma once

// The main thread's task queue: a hidden message-only window of our own that
// receives one posted message per batch of tasks. Posted to a window, never
// as a thread message, so that a modal loop (a dialog, a window being moved)
// dispatches the tasks too.

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "casement/error.hpp"

namespace casement::runtime::win32 {

class TaskWindow {
 public:
  // Made on the thread that becomes the main thread.
  static Result<std::shared_ptr<TaskWindow>> create();
  ~TaskWindow();
  TaskWindow(const TaskWindow&) = delete;
  TaskWindow& operator=(const TaskWindow&) = delete;

  // Thread-safe; runs in order of posting, on the main thread.
  void post(std::function<void()> task);
  bool on_main_thread() const { return GetCurrentThreadId() == thread_; }

 private:
  TaskWindow() = default;
  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void run_batch();

  HWND hwnd_ = nullptr;
  DWORD thread_ = 0;
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  bool scheduled_ = false;
};

}  // namespace casement::runtime::win32
