#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "casement/acl/authority.hpp"
#include "casement/acl/manifest.hpp"
#include "casement/assets.hpp"
#include "casement/config.hpp"
#include "casement/error.hpp"
#include "casement/ipc.hpp"
#include "casement/json.hpp"
#include "casement/log.hpp"
#include "casement/plugin.hpp"
#include "casement/runtime.hpp"
#include "casement/window.hpp"
#include "casement/window_event.hpp"

namespace casement {

// Everything the shell is built from, fixed before it starts and read-only
// afterwards.
struct Context {
  AppConfiguration config;
  PackageIdentity package_info;
  // The permission catalogue; shared so that the permission authority built
  // over it keeps it alive as long as the shell runs.
  std::shared_ptr<const acl::ManifestTable> manifests;
  std::optional<Bytes> applicationIcon;
  std::optional<RgbaImage> defaultWindowIcon;
  std::shared_ptr<const acl::PermissionAuthority> permissionAuthority;
  std::shared_ptr<AssetProvider> assetProvider;
  std::optional<std::vector<std::string>> pluginScripts;
};

namespace detail { struct AppState; }

// "Command {name} not found": the answer to a name nobody handles.
std::string command_not_found_text(std::string_view name);

// A handle of the running application. Cheap to copy and safe to use from any
// thread.
class AppHandle {
 public:
  explicit AppHandle(std::shared_ptr<detail::AppState> state);

  // Sends an event to every listener: native listeners at once, every page
  // through the main thread.
  Result<void> emit(std::string_view event, Json payload) const;
  // Sends an event to the page of one window only.
  Result<void> emit_to(std::string_view label, std::string_view event, Json payload) const;

  // Native listener of every emitted event; returns an id for unlisten_any.
  using EventListener = std::function<void(const std::string& event, const Json& payload)>;
  std::uint64_t listen_any(EventListener listener) const;
  void unlisten_any(std::uint64_t id) const;

  void run_on_main_thread(std::function<void()> task) const;
  bool is_main_thread() const;
  // Runs `task` on one of the shell's worker threads.
  void spawn(std::function<void()> task) const;

  std::optional<Window> get_window(std::string_view label) const;
  std::vector<std::string> window_labels() const;

  // Ends the event loop; the shell runs its exit handling and the process
  // ends with `code`.
  void exit(int code) const;
  // The exit clean-up without a running loop, then the end of the process.
  [[noreturn]] void exit_now(int code) const;

  const Context& context() const;
  const AppConfiguration& config() const;
  const PackageIdentity& package_info() const;

  // Names of the registered plugins, in registration (and start) order.
  std::vector<std::string> plugin_names() const;

  // The registered plugin of that name, or null.
  std::shared_ptr<Plugin> plugin(std::string_view name) const;
  template <class P>
  std::shared_ptr<P> plugin_as(std::string_view name) const {
    return std::dynamic_pointer_cast<P>(plugin(name));
  }

  // Routes one page call (the shell's IPC router).
  void dispatch(Invoke call) const;

  const std::shared_ptr<detail::AppState>& state() const { return state_; }

 private:
  std::shared_ptr<detail::AppState> state_;
};

// The host's command handler: true when it handled (and answered) the call.
using CommandHandler = std::function<bool(const AppHandle&, Invoke&)>;
using WindowEventHandler = std::function<void(const Window&, const WindowEvent&)>;
using RunEventCallback = std::function<void(const AppHandle&, const RunEvent&)>;

class App {
 public:
  explicit App(std::shared_ptr<detail::AppState> state);
  App(App&&) noexcept = default;
  App& operator=(App&&) noexcept = default;
  ~App();

  AppHandle handle() const;

  // Runs the event loop; never returns: the process ends with the exit code.
  [[noreturn]] void run(RunEventCallback callback);
  // The same loop, returning the exit code instead of ending the process
  // (for embedding the shell in a test or a driver).
  int run_to_exit(RunEventCallback callback);

 private:
  std::shared_ptr<detail::AppState> state_;
};

class Builder {
 public:
  Builder();

  Builder& plugin(std::shared_ptr<Plugin> plugin);
  Builder& invoke_handler(CommandHandler handler);
  Builder& on_window_event(WindowEventHandler handler);
  Builder& runtime(RuntimeFactory factory);

  // Registers the shell's core modules after the caller's plugins, starts the
  // runtime and initialises every plugin in registration order.
  Result<App> build(Context context);

 private:
  std::vector<std::shared_ptr<Plugin>> plugins_;
  CommandHandler handler_;
  std::vector<WindowEventHandler> window_handlers_;
  RuntimeFactory runtime_;
};

}  // namespace casement
