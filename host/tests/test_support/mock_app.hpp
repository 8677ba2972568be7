#pragma once

// The shell running on the mock runtime on a thread of its own, for tests
// that drive it as the page and the user would.

#include <memory>
#include <thread>
#include <utility>

#include "casement/app.hpp"
#include "casement/runtime/mock.hpp"

namespace test_support {

// Grants every module and plugin command, without scopes.
class AllowAll final : public casement::acl::PermissionAuthority {
 public:
  casement::Result<casement::CommandScopes> resolve(std::string_view, const casement::acl::CallSite&) const override {
    return casement::CommandScopes{};
  }
};

// A context with the given windows (labels) and plugin settings, whose page
// may call every command.
inline casement::Context mock_context(std::vector<std::string> windows = {"main"}) {
  casement::Context context;
  context.config.productName = "Tessle";
  context.config.identifier = "com.example.test";
  for (auto& label : windows) {
    casement::WindowSettings w;
    w.label = label;
    w.title = label;
    context.config.windows.push_back(std::move(w));
  }
  context.permissionAuthority = std::make_shared<AllowAll>();
  return context;
}

class MockApp {
 public:
  // Builds the app on the calling thread (its plugins start here) and runs
  // its loop on another; returns once the ready step has run.
  static casement::Result<std::unique_ptr<MockApp>> start(casement::Builder builder, casement::Context context,
                                                          casement::RunEventCallback on_run = {}) {
    auto sys = casement::runtime::mock::System::create();
    builder.runtime(sys->factory());
    auto app = builder.build(std::move(context));
    if (!app) return std::unexpected(app.error());
    std::unique_ptr<MockApp> running(new MockApp(sys, app->handle()));
    running->loop_ = std::thread([app = std::move(*app), on_run = std::move(on_run)]() mutable {
      app.run_to_exit(std::move(on_run));
    });
    sys->wait_until_ready();
    return running;
  }

  ~MockApp() {
    handle_.exit(0);
    loop_.join();
  }

  casement::runtime::mock::System& sys() { return *sys_; }
  const casement::AppHandle& handle() const { return handle_; }

  // Runs the main thread's queue until it has emptied a few times over:
  // what is posted now, and what those tasks post in turn, has run.
  void settle() {
    for (int i = 0; i < 8; ++i) sys_->post_and_wait([] {});
  }

 private:
  MockApp(std::shared_ptr<casement::runtime::mock::System> sys, casement::AppHandle handle)
      : sys_(std::move(sys)), handle_(std::move(handle)) {}
  std::shared_ptr<casement::runtime::mock::System> sys_;
  casement::AppHandle handle_;
  std::thread loop_;
};

}  // namespace test_support
