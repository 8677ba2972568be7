#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "casement/context.hpp"
#include "casement/json.hpp"
#include "casement/path_consent.hpp"
#include "casement/resources.hpp"
#include "casement/window.hpp"

namespace casement {

namespace core {
class AppCore;
struct Access;
}  // namespace core

struct SecondLaunch;
class WeakAppHandle;

// A handle of the running application. Cheap to copy and safe to use from any
// thread.
class AppHandle {
 public:
  // Sends an event to every listener: native listeners and every page, in
  // order, through the main thread.
  void emit(std::string_view event, Json payload) const;
  // Sends an event to the page of one window only.
  void emit_to(std::string_view label, std::string_view event, Json payload) const;

  // Native listener of every emitted event, called on the main thread;
  // returns an id for unlisten_any.
  using EventListener = std::function<void(const std::string& event, const Json& payload)>;
  std::uint64_t listen_any(EventListener listener) const;
  void unlisten_any(std::uint64_t id) const;

  // Runs `task` on the main thread, in order of posting.
  void run_on_main_thread(std::function<void()> task) const;
  bool is_main_thread() const;
  // Runs `task` on one of the shell's worker threads.
  void spawn(std::function<void()> task) const;

  std::optional<Window> get_window(std::string_view label) const;
  // The labels of the open windows, in byte order.
  std::vector<std::string> window_labels() const;

  // Ends the event loop; the shell runs its exit handling and App::run
  // returns `code`.
  void exit(int code) const;
  // The same; `after` runs on the main thread once the exit handling of
  // every plugin has run, before App::run returns (restarting the program).
  void exit_then(int code, std::function<void()> after) const;

  // Tells every plugin, in registration order, that a later launch of the
  // program handed itself over. On the main thread.
  void announce_second_launch(const SecondLaunch& launch) const;

  const Context& context() const;
  const AppConfiguration& config() const;
  const PackageIdentity& package_info() const;

  // What each page holds open (files, watches…), by web view.
  ResourceTable& resources() const;
  // Paths the user handed to each window (dialog picks, drops).
  PathConsent& path_consent() const;

  // Names of the registered plugins, in registration (and start) order.
  std::vector<std::string> plugin_names() const;

  // A handle that does not keep the application alive (for threads and
  // system callbacks that may outlive it).
  WeakAppHandle weak() const;

 private:
  friend struct core::Access;
  explicit AppHandle(std::shared_ptr<core::AppCore> core) : core_(std::move(core)) {}
  std::shared_ptr<core::AppCore> core_;
};

class WeakAppHandle {
 public:
  WeakAppHandle() = default;
  // The application, while it still exists.
  std::optional<AppHandle> lock() const;

 private:
  friend class AppHandle;
  explicit WeakAppHandle(std::weak_ptr<core::AppCore> core) : core_(std::move(core)) {}
  std::weak_ptr<core::AppCore> core_;
};

}  // namespace casement
