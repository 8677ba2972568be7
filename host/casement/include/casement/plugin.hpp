#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "casement/command_line.hpp"
#include "casement/error.hpp"
#include "casement/ipc.hpp"
#include "casement/json.hpp"
#include "casement/window_event.hpp"

namespace casement {

class AppHandle;
class Window;

// A later launch of the program, as it handed itself to the running one.
struct SecondLaunch {
  CommandLine args;  // program path first
  std::string cwd;
};

// A plugin of the shell. The builder initialises plugins in registration
// order, each with its settings object from the configuration (null when the
// configuration has none under the plugin's name). Every hook runs on the
// main thread unless it says otherwise; an exception that leaves a hook is
// caught and logged by the shell, but plugins report failures as errors.
class Plugin {
 public:
  virtual ~Plugin() = default;

  // The plugin's key: finds its settings and prefixes its commands
  // ("plugin:{name}|{command}").
  virtual std::string_view name() const = 0;

  // A failure stops the build of the application with this error (its code
  // kept: HandedOver ends a later launch successfully).
  virtual Result<void> initialize(const AppHandle& app, const Json& settings);

  // Scripts added to every page at document start.
  virtual std::vector<std::string> init_scripts() const { return {}; }

  // Runs the command `command` of this plugin. Returns false when the plugin
  // has no command of that name (the call is then rejected as not found);
  // otherwise the plugin answers through call.resolver, now or later.
  virtual bool invoke(const AppHandle& app, std::string_view command, Invoke& call);

  virtual void on_run_event(const AppHandle& app, const RunEvent& event);
  virtual void on_window_event(const Window& window, const WindowEvent& event);
  // A later launch handed itself over (AppHandle::announce_second_launch).
  virtual void on_second_launch(const AppHandle& app, const SecondLaunch& launch);
  // The page of web view `webview` went: a new document replaced it, or its
  // window was destroyed. What the page held in the plugin goes with it.
  virtual void on_page_closed(const AppHandle& app, const std::string& webview);

  // The shell's exit clean-up: called once, in registration order, for every
  // plugin that started.
  virtual void on_exit(const AppHandle& app);
};

// A plugin that has only its name, registered ahead of its commands: a
// granted call of it is answered as not found.
std::shared_ptr<Plugin> make_named_plugin(std::string name);

}  // namespace casement
