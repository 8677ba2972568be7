#pragma once

// The host's command handler on a shell with the display-less runtime: the
// loop runs on a thread of its own (the main thread of the test's app), the
// test calls commands as the page of a window would and reads what the page
// received.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "casement/runtime/mock.hpp"
#include "context/app_context.hpp"
#include "main/commands.hpp"
#include "test_support/shell.hpp"

namespace test_support {

class HostApp {
 public:
  using ContextTweak = std::function<void(casement::Context&)>;

  explicit HostApp(tessle::host::HostPlatform platform, ContextTweak tweak = {}) : sys_(casement::runtime::mock::System::create()) {
    auto context = tessle::context::build_context(casement::custom_scheme_origins());
    if (!context) throw std::runtime_error(context.error().message);
    if (tweak) tweak(*context);
    casement::Builder builder;
    builder.runtime(sys_->factory());
    builder.invoke_handler(tessle::host::make_command_handler(std::move(platform)));
    auto app = builder.build(std::move(*context));
    if (!app) throw std::runtime_error(app.error().message);
    sys_->on_event([this](const casement::runtime::mock::ReceivedEvent& e) {
      std::function<void(const casement::runtime::mock::ReceivedEvent&)> observer;
      {
        std::lock_guard lock(mutex_);
        observer = observer_;
      }
      if (observer) observer(e);
      std::lock_guard lock(mutex_);
      changed_.notify_all();
    });
    running_.emplace(std::move(*app), sys_);
  }

  ~HostApp() { stop(); }

  // Ends the loop (after whatever is posted), so that the app can go.
  void stop() {
    sys_->on_event(nullptr);
    running_->stop(0);
  }

  casement::AppHandle handle() const { return running_->handle(); }
  casement::runtime::mock::System& system() { return *sys_; }

  casement::InvokeResponse call(const std::string& command, casement::Json args = casement::Json::object(),
                                const std::string& window = "main") {
    return sys_->invoke_wait(window, command, std::move(args));
  }

  // The events the page of `main` received, waiting until there are at
  // least `n` (or `timeout` passed).
  std::vector<casement::runtime::mock::ReceivedEvent> events(std::size_t n = 0,
                                                             std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return page_events().size() >= n; });
    return page_events();
  }

  // Also called for each event a page receives, on the main thread.
  void on_event(std::function<void(const casement::runtime::mock::ReceivedEvent&)> observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
  }

  // Waits for the loop to run everything posted so far, and what that posts.
  void settle() { running_->settle(); }

 private:
  std::vector<casement::runtime::mock::ReceivedEvent> page_events() const {
    std::vector<casement::runtime::mock::ReceivedEvent> main;
    for (auto& e : sys_->events())
      if (e.window == "main") main.push_back(e);
    return main;
  }

  std::shared_ptr<casement::runtime::mock::System> sys_;
  std::optional<RunningApp> running_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void(const casement::runtime::mock::ReceivedEvent&)> observer_;
};

inline std::string text_of(const casement::InvokeResponse& r) {
  const auto* json = std::get_if<casement::Json>(&r.value);
  return json && json->is_string() ? json->get<std::string>() : (json ? json->dump() : "<bytes>");
}

}  // namespace test_support
