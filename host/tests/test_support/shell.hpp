#pragma once

// The one way tests make a shell: on the mock runtime, with its event loop on
// a thread of its own, so that a test can drive it the way a page and a user
// would.

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "casement/app.hpp"
#include "casement/runtime/mock.hpp"

namespace test_support {

// Grants every module and plugin command, with no scopes.
class AllowAll final : public casement::acl::PermissionAuthority {
 public:
  casement::Result<casement::CommandScopes> resolve(std::string_view, const casement::acl::CallSite&) const override {
    return casement::CommandScopes{};
  }
};

// A context with one window `main` and nothing else.
inline casement::Context minimal_context(std::string identifier = "com.example.test") {
  casement::Context context;
  context.config.productName = "Test";
  context.config.identifier = std::move(identifier);
  casement::WindowSettings main;
  main.label = "main";
  main.title = "Test";
  context.config.windows.push_back(main);
  context.package_info.name = "Test";
  return context;
}

class RunningApp {
 public:
  // Starts the loop of an app built on `system`'s runtime.
  RunningApp(casement::App app, std::shared_ptr<casement::runtime::mock::System> system,
             casement::RunEventCallback callback = {})
      : app_(std::move(app)), system_(std::move(system)) {
    loop_ = std::thread([this, callback = std::move(callback)] {
      auto code = app_.run(callback);
      exit_code_ = code ? *code : -1;
    });
    system_->wait_until_ready();
  }
  ~RunningApp() { stop(0); }

  int stop(int code) {
    if (loop_.joinable()) {
      app_.handle().exit(code);
      loop_.join();
    }
    return exit_code_;
  }
  // Waits for the loop to end by itself (the last window closed).
  int join() {
    if (loop_.joinable()) loop_.join();
    return exit_code_;
  }

  casement::AppHandle handle() const { return app_.handle(); }
  casement::runtime::mock::System& system() { return *system_; }

  // Runs the main thread's queue until it has emptied a few times over:
  // what is posted now, and what those tasks post in turn, has run.
  void settle() {
    for (int i = 0; i < 8; ++i) system_->post_and_wait([] {});
  }

 private:
  casement::App app_;
  std::shared_ptr<casement::runtime::mock::System> system_;
  std::thread loop_;
  int exit_code_ = -1;
};

// What a test's shell is made of. Everything is optional.
struct ShellSpec {
  casement::Context context = minimal_context();
  std::vector<std::shared_ptr<casement::Plugin>> plugins = {};
  casement::CommandHandler handler = {};
  std::vector<casement::WindowEventHandler> window_handlers = {};
  // Passed to the loop when the shell runs.
  casement::RunEventCallback run_callback = {};
  // Grants every module and plugin command, with no scopes.
  bool allow_all = false;
  // Non-empty: windows of these labels, each like the context's first.
  std::vector<std::string> windows = {};
};

inline casement::Result<casement::App> build_shell(ShellSpec& spec,
                                                   const std::shared_ptr<casement::runtime::mock::System>& system) {
  if (spec.allow_all) spec.context.permissionAuthority = std::make_shared<AllowAll>();
  if (!spec.windows.empty()) {
    auto like = spec.context.config.windows.front();
    spec.context.config.windows.clear();
    for (auto& label : spec.windows) {
      like.label = label;
      spec.context.config.windows.push_back(like);
    }
  }
  casement::Builder builder;
  builder.runtime(system->factory());
  for (auto& plugin : spec.plugins) builder.plugin(plugin);
  if (spec.handler) builder.invoke_handler(spec.handler);
  for (auto& handler : spec.window_handlers) builder.on_window_event(handler);
  return builder.build(std::move(spec.context));
}

// Built and running; null (and the test failed) when the build fails.
inline std::unique_ptr<RunningApp> make_shell(ShellSpec spec) {
  auto system = casement::runtime::mock::System::create();
  auto app = build_shell(spec, system);
  if (!app) {
    ADD_FAILURE() << "the shell did not build: " << app.error().message;
    return nullptr;
  }
  return std::make_unique<RunningApp>(std::move(*app), system, std::move(spec.run_callback));
}

}  // namespace test_support
