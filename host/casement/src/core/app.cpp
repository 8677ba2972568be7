#include "casement/app.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <future>
#include <utility>

#include "casement/log.hpp"
#include "core/app_state.hpp"
#include "core/asset_protocol.hpp"
#include "core/core_modules.hpp"

namespace casement {

std::string command_not_found_text(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

namespace detail {

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (auto& t : threads_) t.join();
}

void WorkerPool::submit(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (threads_.empty()) {
      unsigned n = std::thread::hardware_concurrency();
      n = n < 2 ? 2 : (n > 8 ? 8 : n);
      for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { work(); });
    }
    tasks_.push_back(std::move(task));
  }
  ready_.notify_one();
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    try {
      task();
    } catch (const std::exception& e) {
      log::error(kLogTarget, std::string("a worker task failed: ") + e.what());
    }
  }
}

std::shared_ptr<WindowEntry> AppState::find_window(std::string_view label) {
  std::lock_guard lock(windows_mutex);
  auto it = windows.find(std::string(label));
  return it == windows.end() ? nullptr : it->second;
}

void AppState::run_exit_handling() {
  std::call_once(exit_handling, [this] {
    AppHandle handle(shared_from_this());
    for (auto& plugin : plugins) {
      try {
        plugin->on_exit(handle);
      } catch (const std::exception& e) {
        log::error(kLogTarget, std::string("exit handling of a plugin failed: ") + e.what());
      }
    }
  });
}

void AppState::fire_run_event(const RunEvent& event) {
  AppHandle handle(shared_from_this());
  for (auto& plugin : plugins) plugin->on_run_event(handle, event);
  if (run_callback) run_callback(handle, event);
}

namespace {

// The core's side of one window.
class CoreWindowDelegate final : public WindowDelegate {
 public:
  CoreWindowDelegate(std::weak_ptr<AppState> app, std::string label)
      : app_(std::move(app)), label_(std::move(label)) {}

  void on_window_event(const WindowEvent& event) override {
    auto app = app_.lock();
    if (!app) return;
    Window window(app, label_);
    try {
      for (auto& plugin : app->plugins) plugin->on_window_event(window, event);
      for (auto& handler : app->window_handlers) handler(window, event);
      app->fire_run_event(run_event::Window{label_, event});
    } catch (const std::exception& e) {
      log::error(kLogTarget, std::string("a window event handler failed: ") + e.what());
    }
    if (std::holds_alternative<window_event::Destroyed>(event)) {
      app->events.clear(label_);
      bool last = false;
      {
        std::lock_guard lock(app->windows_mutex);
        app->windows.erase(label_);
        last = app->windows.empty();
      }
      if (last) {
        app->fire_run_event(run_event::ExitRequested{0});
        app->runtime->quit(0);
      }
    }
  }

  void on_ipc(IpcRequest request, Resolver resolver) override {
    auto app = app_.lock();
    if (!app) {
      resolver.reject(Json("the application has ended"));
      return;
    }
    Invoke call;
    call.command = std::move(request.command);
    call.body = std::move(request.body);
    call.window = label_;
    call.webview = request.webview.empty() ? label_ : std::move(request.webview);
    call.origin = std::move(request.origin);
    call.resolver = std::move(resolver);
    AppHandle(app).dispatch(std::move(call));
  }

  AssetResponse on_asset(std::string_view path) override {
    auto app = app_.lock();
    if (!app) return AssetResponse{503, "text/plain", {}, {}};
    return serve_asset(app->context, path);
  }

  void on_navigation(const std::string&) override {
    if (auto app = app_.lock()) app->events.clear(label_);
  }

  std::optional<RgbaImage> window_icon() override {
    auto app = app_.lock();
    return app ? app->context.defaultWindowIcon : std::nullopt;
  }

  bool listens(std::string_view event) override {
    auto app = app_.lock();
    return app && app->events.listens(label_, event);
  }

  std::vector<std::string> init_scripts() override {
    std::vector<std::string> scripts;
    auto app = app_.lock();
    if (!app) return scripts;
    for (auto& plugin : app->plugins)
      for (auto& s : plugin->init_scripts()) scripts.push_back(std::move(s));
    if (app->context.pluginScripts)
      for (auto& s : *app->context.pluginScripts) scripts.push_back(s);
    return scripts;
  }

 private:
  std::weak_ptr<AppState> app_;
  std::string label_;
};

class CoreRuntimeDelegate final : public RuntimeDelegate {
 public:
  explicit CoreRuntimeDelegate(std::shared_ptr<AppState> app) : app_(std::move(app)) {}

  void on_ready() override {
    for (const auto& settings : app_->context.config.windows) {
      if (!settings.create) continue;
      auto delegate = std::make_shared<CoreWindowDelegate>(app_, settings.label);
      auto backend = app_->runtime->create_window(settings, delegate);
      if (!backend) {
        std::fprintf(stderr, "Failed to setup app: %s\n", backend.error().message.c_str());
        std::fflush(nullptr);
        std::_Exit(1);
      }
      auto entry = std::make_shared<WindowEntry>();
      entry->backend = std::move(*backend);
      std::lock_guard lock(app_->windows_mutex);
      app_->windows[settings.label] = std::move(entry);
    }
    try {
      app_->fire_run_event(run_event::Ready{});
    } catch (const std::exception& e) {
      log::error(kLogTarget, std::string("the ready callback failed: ") + e.what());
    }
  }

  void on_exit_requested(int code) override {
    app_->fire_run_event(run_event::ExitRequested{code});
    app_->runtime->quit(code);
  }

 private:
  std::shared_ptr<AppState> app_;
};

}  // namespace
}  // namespace detail

// ---- AppHandle -------------------------------------------------------------

AppHandle::AppHandle(std::shared_ptr<detail::AppState> state) : state_(std::move(state)) {}

Result<void> AppHandle::emit(std::string_view event, Json payload) const {
  auto state = state_;
  state->runtime->post([state, name = std::string(event), payload = std::move(payload)] {
    std::vector<AppHandle::EventListener> listeners;
    {
      std::lock_guard lock(state->listeners_mutex);
      for (auto& [id, l] : state->listeners) listeners.push_back(l);
    }
    for (auto& l : listeners) l(name, payload);
    std::vector<std::shared_ptr<detail::WindowEntry>> windows;
    {
      std::lock_guard lock(state->windows_mutex);
      for (auto& [label, w] : state->windows) windows.push_back(w);
    }
    for (auto& w : windows) w->backend->deliver_event(name, payload);
  });
  return {};
}

Result<void> AppHandle::emit_to(std::string_view label, std::string_view event, Json payload) const {
  auto state = state_;
  state->runtime->post([state, label = std::string(label), name = std::string(event),
                        payload = std::move(payload)] {
    if (auto w = state->find_window(label)) w->backend->deliver_event(name, payload);
  });
  return {};
}

std::uint64_t AppHandle::listen_any(EventListener listener) const {
  auto id = state_->next_listener++;
  std::lock_guard lock(state_->listeners_mutex);
  state_->listeners.emplace(id, std::move(listener));
  return id;
}

void AppHandle::unlisten_any(std::uint64_t id) const {
  std::lock_guard lock(state_->listeners_mutex);
  state_->listeners.erase(id);
}

void AppHandle::run_on_main_thread(std::function<void()> task) const {
  state_->runtime->post(std::move(task));
}

bool AppHandle::is_main_thread() const { return state_->runtime->is_main_thread(); }

void AppHandle::spawn(std::function<void()> task) const { state_->pool.submit(std::move(task)); }

std::optional<Window> AppHandle::get_window(std::string_view label) const {
  if (!state_->find_window(label)) return std::nullopt;
  return Window(state_, std::string(label));
}

std::vector<std::string> AppHandle::window_labels() const {
  std::lock_guard lock(state_->windows_mutex);
  std::vector<std::string> labels;
  for (auto& [label, w] : state_->windows) labels.push_back(label);
  return labels;
}

void AppHandle::exit(int code) const {
  auto state = state_;
  state->runtime->post([state, code] { state->runtime->quit(code); });
}

void AppHandle::exit_now(int code) const {
  state_->run_exit_handling();
  std::fflush(nullptr);
  std::_Exit(code);
}

const Context& AppHandle::context() const { return state_->context; }
const AppConfiguration& AppHandle::config() const { return state_->context.config; }
const PackageIdentity& AppHandle::package_info() const { return state_->context.package_info; }

std::vector<std::string> AppHandle::plugin_names() const {
  std::vector<std::string> names;
  for (auto& p : state_->plugins) names.emplace_back(p->name());
  return names;
}

std::shared_ptr<Plugin> AppHandle::plugin(std::string_view name) const {
  for (auto& p : state_->plugins)
    if (p->name() == name) return p;
  return nullptr;
}

void AppHandle::dispatch(Invoke call) const {
  Resolver resolver = call.resolver;
  const std::string name = call.command;
  try {
    constexpr std::string_view kPluginPrefix = "plugin:";
    if (std::string_view(name).starts_with(kPluginPrefix)) {
      // Every module and plugin command passes the permission check first.
      const auto* authority = state_->context.permissionAuthority.get();
      if (!authority) {
        resolver.reject(Json(acl::not_allowed_text(name)));
        return;
      }
      auto scopes = authority->resolve(name, acl::CallSite{call.window, call.webview, call.origin});
      if (!scopes) {
        resolver.reject(Json(scopes.error().message));
        return;
      }
      call.scopes = std::move(*scopes);
      std::string_view rest = std::string_view(name).substr(kPluginPrefix.size());
      auto bar = rest.find('|');
      std::shared_ptr<Plugin> target = bar == std::string_view::npos ? nullptr : plugin(rest.substr(0, bar));
      if (!target || !target->invoke(*this, rest.substr(bar + 1), call))
        resolver.reject(Json(command_not_found_text(name)));
      return;
    }
    if (const auto* authority = state_->context.permissionAuthority.get();
        authority && authority->checks_app_commands()) {
      auto scopes = authority->resolve(name, acl::CallSite{call.window, call.webview, call.origin});
      if (!scopes) {
        resolver.reject(Json(scopes.error().message));
        return;
      }
      call.scopes = std::move(*scopes);
    }
    if (!state_->handler || !state_->handler(*this, call)) resolver.reject(Json(command_not_found_text(name)));
  } catch (const std::exception& e) {
    resolver.reject(Json(std::string(e.what())));
  }
}

// ---- App -------------------------------------------------------------------

App::App(std::shared_ptr<detail::AppState> state) : state_(std::move(state)) {}
App::~App() = default;

AppHandle App::handle() const { return AppHandle(state_); }

int App::run_to_exit(RunEventCallback callback) {
  state_->run_callback = std::move(callback);
  detail::CoreRuntimeDelegate delegate(state_);
  int code = state_->runtime->run(delegate);
  state_->fire_run_event(run_event::Exit{});
  state_->run_exit_handling();
  return code;
}

void App::run(RunEventCallback callback) {
  int code = run_to_exit(std::move(callback));
  // Worker and toast threads may still run: end without static destructors.
  std::fflush(nullptr);
  std::_Exit(code);
}

// ---- Builder ---------------------------------------------------------------

Builder::Builder() = default;

Builder& Builder::plugin(std::shared_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

Builder& Builder::on_window_event(WindowEventHandler handler) {
  window_handlers_.push_back(std::move(handler));
  return *this;
}

Builder& Builder::runtime(RuntimeFactory factory) {
  runtime_ = std::move(factory);
  return *this;
}

Result<App> Builder::build(Context context) {
  if (!runtime_) return fail("no runtime was given to the builder");
  auto state = std::make_shared<detail::AppState>();
  state->context = std::move(context);
  state->runtime = runtime_();
  if (!state->runtime) return fail("the runtime could not be created");
  state->plugins = plugins_;
  for (auto& module : detail::core_modules()) state->plugins.push_back(std::move(module));
  state->handler = handler_;
  state->window_handlers = window_handlers_;

  if (state->context.assetProvider) state->context.assetProvider->setUp();

  // Plugins start before the toolkit: a second launch hands over and ends
  // during its plugins' start, and must not need a display for that.
  AppHandle handle(state);
  static const Json kNoSettings = nullptr;
  for (auto& plugin : state->plugins) {
    auto it = state->context.config.plugins.find(std::string(plugin->name()));
    const Json& settings = it == state->context.config.plugins.end() ? kNoSettings : it->second;
    if (auto ok = plugin->initialize(handle, settings); !ok)
      return fail("plugin " + std::string(plugin->name()) + " failed to initialise: " + ok.error().message);
  }

  if (auto ok = state->runtime->initialize(state->context.config); !ok)
    return fail("the " + std::string(state->runtime->name()) + " runtime cannot start: " + ok.error().message);
  return App(std::move(state));
}

// ---- Plugin defaults ---------------------------------------------------------

Result<void> Plugin::initialize(const AppHandle&, const Json&) { return {}; }
bool Plugin::invoke(const AppHandle&, std::string_view, Invoke&) { return false; }
void Plugin::on_run_event(const AppHandle&, const RunEvent&) {}
void Plugin::on_window_event(const Window&, const WindowEvent&) {}
void Plugin::on_exit(const AppHandle&) {}

}  // namespace casement
