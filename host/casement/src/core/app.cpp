#include "casement/app.hpp"

#include "core/app_core.hpp"
#include "core/guard.hpp"

namespace casement {

// ---- AppHandle -------------------------------------------------------------

void AppHandle::emit(std::string_view event, Json payload) const {
  core_->runtime().post([core = core_, name = std::string(event), payload = std::move(payload)] {
    core->events().deliver(name, payload);
  });
}

void AppHandle::emit_to(std::string_view label, std::string_view event, Json payload) const {
  core_->runtime().post([core = core_, label = std::string(label), name = std::string(event),
                         payload = std::move(payload)] { core->events().deliver_to(label, name, payload); });
}

std::uint64_t AppHandle::listen_any(EventListener listener) const { return core_->events().listen_any(std::move(listener)); }
void AppHandle::unlisten_any(std::uint64_t id) const { core_->events().unlisten_any(id); }

void AppHandle::run_on_main_thread(std::function<void()> task) const { core_->runtime().post(std::move(task)); }
bool AppHandle::is_main_thread() const { return core_->runtime().is_main_thread(); }
void AppHandle::spawn(std::function<void()> task) const { core_->pool().submit(std::move(task)); }

std::optional<Window> AppHandle::get_window(std::string_view label) const {
  if (!core_->windows().find(label)) return std::nullopt;
  return core::Access::window(core_, std::string(label));
}

std::vector<std::string> AppHandle::window_labels() const { return core_->windows().labels(); }

void AppHandle::exit(int code) const {
  core_->runtime().post([core = core_, code] { core->runtime().quit(code); });
}

void AppHandle::exit_then(int code, std::function<void()> after) const {
  core_->runtime().post([core = core_, code, after = std::move(after)]() mutable {
    core->set_after_exit(std::move(after));
    core->runtime().quit(code);
  });
}

void AppHandle::announce_second_launch(const SecondLaunch& launch) const {
  for (auto& plugin : core_->plugins())
    core::guarded("a plugin's second-launch hook", [&] { plugin->on_second_launch(*this, launch); });
}

const Context& AppHandle::context() const { return core_->context(); }
const AppConfiguration& AppHandle::config() const { return core_->context().config; }
const PackageIdentity& AppHandle::package_info() const { return core_->context().package_info; }

ResourceTable& AppHandle::resources() const { return core_->resources(); }
PathConsent& AppHandle::path_consent() const { return core_->path_consent(); }

std::vector<std::string> AppHandle::plugin_names() const {
  std::vector<std::string> names;
  for (auto& p : core_->plugins()) names.emplace_back(p->name());
  return names;
}

WeakAppHandle AppHandle::weak() const { return WeakAppHandle(core_); }

std::optional<AppHandle> WeakAppHandle::lock() const {
  auto core = core_.lock();
  if (!core) return std::nullopt;
  return core::Access::handle(std::move(core));
}

// ---- App -------------------------------------------------------------------

App::~App() = default;

AppHandle App::handle() const { return core::Access::handle(core_); }

Result<int> App::run(RunEventCallback callback) { return core_->run(std::move(callback)); }

}  // namespace casement
