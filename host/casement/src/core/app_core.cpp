#include "core/app_core.hpp"

#include <exception>

#include "core/guard.hpp"
#include "core/window_delegate.hpp"

namespace casement::core {

AppCore::AppCore(Context context, std::unique_ptr<Runtime> runtime, std::vector<std::shared_ptr<Plugin>> plugins,
                 CommandHandler handler, std::vector<WindowEventHandler> window_handlers)
    : context_(std::move(context)),
      runtime_(std::move(runtime)),
      plugins_(std::move(plugins)),
      window_handlers_(std::move(window_handlers)),
      router_(plugins_, std::move(handler), context_.permissionAuthority) {}

AppHandle AppCore::handle() { return Access::handle(shared_from_this()); }

Result<void> AppCore::start_plugins() {
  static const Json kNoSettings = nullptr;
  AppHandle app = handle();
  for (auto& plugin : plugins_) {
    auto it = context_.config.plugins.find(std::string(plugin->name()));
    const Json& settings = it == context_.config.plugins.end() ? kNoSettings : it->second;
    Result<void> started = [&]() -> Result<void> {
      try {
        return plugin->initialize(app, settings);
      } catch (const std::exception& e) {
        return fail(e.what());
      }
    }();
    if (!started) {
      run_exit_handling();
      if (started.error().code == ErrorCode::HandedOver) return started;
      return fail(started.error().code, "plugin " + std::string(plugin->name()) +
                                            " failed to initialise: " + started.error().message);
    }
    ++started_;
  }
  return {};
}

// The runtime's calls into the core.
class AppCore::RuntimeCallbacks final : public RuntimeDelegate {
 public:
  explicit RuntimeCallbacks(AppCore& app) : app_(app) {}

  void on_ready() override {
    app_.create_windows();
    if (app_.setup_error_) {
      app_.runtime_->quit(1);
      return;
    }
    app_.fire_run_event(run_event::Ready{});
  }

  void on_exit_requested(int code) override {
    app_.fire_run_event(run_event::ExitRequested{code});
    app_.runtime_->quit(code);
  }

 private:
  AppCore& app_;
};

void AppCore::create_windows() {
  for (const auto& settings : context_.config.windows) {
    if (!settings.create) continue;
    auto backend = runtime_->create_window(settings, std::make_shared<WindowDelegateImpl>(weak_from_this(), settings.label));
    if (!backend) {
      setup_error_ = backend.error();
      return;
    }
    windows_.add(settings.label, std::move(*backend));
  }
}

Result<int> AppCore::run(RunEventCallback callback) {
  run_callback_ = std::move(callback);
  RuntimeCallbacks callbacks(*this);
  int code = runtime_->run(callbacks);
  fire_run_event(run_event::Exit{});
  run_exit_handling();
  if (after_exit_) guarded("the task after the exit handling", after_exit_);
  if (setup_error_) return std::unexpected(*setup_error_);
  return code;
}

void AppCore::fire_run_event(const RunEvent& event) {
  AppHandle app = handle();
  for (auto& plugin : plugins_) guarded("a plugin's run-event hook", [&] { plugin->on_run_event(app, event); });
  if (run_callback_) guarded("the run-event callback", [&] { run_callback_(app, event); });
}

void AppCore::page_replaced(const std::string& webview) {
  events_.pages().clear(webview);
  resources_.clear(webview);
}

void AppCore::window_destroyed(const std::string& label) {
  page_replaced(label);
  if (windows_.remove(label)) {
    fire_run_event(run_event::ExitRequested{0});
    runtime_->quit(0);
  }
}

void AppCore::page_closed(const std::string& webview) {
  AppHandle app = handle();
  for (auto& plugin : plugins_)
    guarded("a plugin's page-closed hook", [&] { plugin->on_page_closed(app, webview); });
}

void AppCore::run_exit_handling() {
  std::call_once(exit_handling_, [this] {
    AppHandle app = handle();
    for (std::size_t i = 0; i < started_; ++i)
      guarded("the exit handling of a plugin", [&] { plugins_[i]->on_exit(app); });
  });
}

}  // namespace casement::core
