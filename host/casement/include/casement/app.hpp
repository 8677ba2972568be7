#pragma once

// The shell's entry: a Builder registers plugins and handlers and builds an
// App from a Context; App::run runs the event loop until the application
// exits. The shell never ends the process: the program decides what an exit
// code or a failed build means.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "casement/app_handle.hpp"
#include "casement/context.hpp"
#include "casement/error.hpp"
#include "casement/ipc.hpp"
#include "casement/log.hpp"
#include "casement/plugin.hpp"
#include "casement/runtime.hpp"
#include "casement/window.hpp"
#include "casement/window_event.hpp"

namespace casement {

// "Command {name} not found": the answer to a name nobody handles.
std::string command_not_found_text(std::string_view name);

// The program's command handler: true when it handled (and answered) the call.
using CommandHandler = std::function<bool(const AppHandle&, Invoke&)>;
using WindowEventHandler = std::function<void(const Window&, const WindowEvent&)>;
using RunEventCallback = std::function<void(const AppHandle&, const RunEvent&)>;

class App {
 public:
  App(App&&) noexcept = default;
  App& operator=(App&&) noexcept = default;
  ~App();

  AppHandle handle() const;

  // Runs the event loop on the calling thread until the application exits,
  // then the exit handling. The exit code, or the error that stopped the
  // set-up at the ready event (a window that could not be made).
  Result<int> run(RunEventCallback callback);

 private:
  friend struct core::Access;
  explicit App(std::shared_ptr<core::AppCore> core) : core_(std::move(core)) {}
  std::shared_ptr<core::AppCore> core_;
};

class Builder {
 public:
  Builder();
  ~Builder();

  Builder& plugin(std::shared_ptr<Plugin> plugin);
  Builder& invoke_handler(CommandHandler handler);
  Builder& on_window_event(WindowEventHandler handler);
  Builder& runtime(RuntimeFactory factory);

  // Registers the shell's core modules after the caller's plugins,
  // initialises every plugin in registration order, then starts the
  // runtime's toolkit. A plugin's failure is returned with its code.
  Result<App> build(Context context);

 private:
  std::vector<std::shared_ptr<Plugin>> plugins_;
  CommandHandler handler_;
  std::vector<WindowEventHandler> window_handlers_;
  RuntimeFactory runtime_;
};

}  // namespace casement
