#pragma once

// The shared state behind App, AppHandle and Window. Internal to the shell:
// public types hold it as an opaque pointer, the shell's own code reaches it
// through Access.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "casement/app.hpp"
#include "core/event_bus.hpp"
#include "core/ipc_router.hpp"
#include "core/window_registry.hpp"
#include "core/worker_pool.hpp"

namespace casement::core {

class AppCore : public std::enable_shared_from_this<AppCore> {
 public:
  AppCore(Context context, std::unique_ptr<Runtime> runtime, std::vector<std::shared_ptr<Plugin>> plugins,
          CommandHandler handler, std::vector<WindowEventHandler> window_handlers);

  const Context& context() const { return context_; }
  Runtime& runtime() { return *runtime_; }
  const std::vector<std::shared_ptr<Plugin>>& plugins() const { return plugins_; }
  const std::vector<WindowEventHandler>& window_handlers() const { return window_handlers_; }
  WindowRegistry& windows() { return windows_; }
  EventBus& events() { return events_; }
  WorkerPool& pool() { return pool_; }
  const IpcRouter& router() const { return router_; }
  ResourceTable& resources() { return resources_; }
  PathConsent& path_consent() { return consent_; }
  AppHandle handle();

  // Initialises every plugin in registration order; after a failure the
  // plugins that did start get their exit handling.
  Result<void> start_plugins();
  Result<int> run(RunEventCallback callback);

  // Every plugin's hook, then the program's callback; failures are logged.
  void fire_run_event(const RunEvent& event);
  // A new document replaced the page of `webview`: what the old one
  // registered and held goes.
  void page_replaced(const std::string& webview);
  // A window reported that it is gone: its page listeners and resources go, and after the
  // last window the loop ends.
  void window_destroyed(const std::string& label);
  // The page of `webview` went (navigation or its window's end): every
  // plugin's hook.
  void page_closed(const std::string& webview);
  // Runs once the exit handling has run, before run() returns (main thread).
  void set_after_exit(std::function<void()> task) { after_exit_ = std::move(task); }

 private:
  class RuntimeCallbacks;
  void create_windows();
  void run_exit_handling();

  Context context_;
  std::unique_ptr<Runtime> runtime_;
  std::vector<std::shared_ptr<Plugin>> plugins_;  // registration order
  std::vector<WindowEventHandler> window_handlers_;
  std::size_t started_ = 0;  // how many plugins initialised
  RunEventCallback run_callback_;
  std::optional<Error> setup_error_;
  std::once_flag exit_handling_;
  std::function<void()> after_exit_;
  WindowRegistry windows_;
  EventBus events_{windows_};
  IpcRouter router_;
  PathConsent consent_;
  // Declared before the pool: its workers are joined before the table goes.
  ResourceTable resources_;
  // Last: its threads are joined before anything they might reach goes.
  WorkerPool pool_;
};

// How the shell's own code makes and opens the public handles.
struct Access {
  static AppHandle handle(std::shared_ptr<AppCore> core) { return AppHandle(std::move(core)); }
  static AppCore& core(const AppHandle& app) { return *app.core_; }
  static Window window(std::shared_ptr<AppCore> core, std::string label) {
    return Window(std::move(core), std::move(label));
  }
  static const std::shared_ptr<AppCore>& core(const Window& window) { return window.app_; }
  static App app(std::shared_ptr<AppCore> core) { return App(std::move(core)); }
};

}  // namespace casement::core
