#pragma once

// A shell on the mock runtime whose event loop runs on a thread of its own,
// so that a test can drive it the way a page and a user would.

#include <memory>
#include <thread>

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

}  // namespace test_support
