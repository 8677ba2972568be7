#include "runtime/win32/task_window.hpp"

#include <string>

#include "core/guard.hpp"

namespace casement::runtime::win32 {

namespace {
constexpr const wchar_t* kClassName = L"casement-tasks";
constexpr UINT kRunTasks = WM_APP + 1;
}  // namespace

Result<std::shared_ptr<TaskWindow>> TaskWindow::create() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW klass{};
  klass.cbSize = sizeof klass;
  klass.lpfnWndProc = &TaskWindow::procedure;
  klass.hInstance = instance;
  klass.lpszClassName = kClassName;
  if (!RegisterClassExW(&klass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    return fail("the task window's class could not be registered (error " + std::to_string(GetLastError()) + ")");
  std::shared_ptr<TaskWindow> self(new TaskWindow());
  self->thread_ = GetCurrentThreadId();
  self->hwnd_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  if (!self->hwnd_)
    return fail("the task window could not be created (error " + std::to_string(GetLastError()) + ")");
  SetWindowLongPtrW(self->hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self.get()));
  return self;
}

TaskWindow::~TaskWindow() {
  if (hwnd_) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

void TaskWindow::post(std::function<void()> task) {
  bool schedule = false;
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    schedule = !scheduled_;
    scheduled_ = true;
  }
  // One message drains everything queued so far.
  if (schedule) PostMessageW(hwnd_, kRunTasks, 0, 0);
}

void TaskWindow::run_batch() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(tasks_);
    scheduled_ = false;
  }
  for (auto& task : batch) core::guarded("a task on the main thread", task);
}

LRESULT CALLBACK TaskWindow::procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kRunTasks) {
    if (auto* self = reinterpret_cast<TaskWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) self->run_batch();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace casement::runtime::win32
