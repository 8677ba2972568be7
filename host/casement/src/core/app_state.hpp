#pragma once

// The shared state behind App, AppHandle and Window. Internal to the shell.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "casement/app.hpp"
#include "core/event_registry.hpp"

namespace casement::detail {

// A few threads for the plugins' asynchronous commands, started on first use.
class WorkerPool {
 public:
  ~WorkerPool();
  void submit(std::function<void()> task);

 private:
  void work();
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

struct WindowEntry {
  std::unique_ptr<WindowBackend> backend;
};

struct AppState : std::enable_shared_from_this<AppState> {
  Context context;
  std::unique_ptr<Runtime> runtime;
  std::vector<std::shared_ptr<Plugin>> plugins;  // registration order
  CommandHandler handler;
  std::vector<WindowEventHandler> window_handlers;
  RunEventCallback run_callback;

  // Touched on the main thread only, except for the lookups under the lock.
  std::mutex windows_mutex;
  std::map<std::string, std::shared_ptr<WindowEntry>> windows;

  std::mutex listeners_mutex;
  std::map<std::uint64_t, AppHandle::EventListener> listeners;
  std::atomic<std::uint64_t> next_listener{1};

  // The pages' event listeners, by web view.
  EventRegistry events;

  WorkerPool pool;
  std::once_flag exit_handling;

  std::shared_ptr<WindowEntry> find_window(std::string_view label);
  void run_exit_handling();
  void fire_run_event(const RunEvent& event);
};

}  // namespace casement::detail
