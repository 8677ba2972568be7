#pragma once

// The host's command handler on a shell with the display-less runtime: the
// loop runs on a thread of its own (the main thread of the test's app), the
// test calls commands as the page of a window would and reads what the page
// received.

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "casement/log.hpp"
#include "casement/paths.hpp"
#include "casement/runtime/mock.hpp"
#include "context/app_context.hpp"
#include "main/startup.hpp"
#include "test_support/log_capture.hpp"
#include "test_support/shell.hpp"
#include "test_support/temp_dir.hpp"

namespace test_support {

class HostApp {
 public:
  using ContextTweak = std::function<void(casement::Context&)>;

  // The product as it starts, with its plugins, on the mock runtime and the
  // given platform side.
  explicit HostApp(tessle::host::HostPlatform platform, ContextTweak tweak = {})
      : sys_(casement::runtime::mock::System::create()) {
    auto make_context = [tweak]() -> casement::Result<casement::Context> {
      auto context = tessle::context::build_context(casement::runtime::mock::origins());
      if (context && tweak) tweak(*context);
      // Each run's log starts empty, also where the log folder is the user's
      // own rather than one under this test's home.
      if (context) {
        if (auto dir = casement::paths::app_log_dir(context->config.identifier)) {
          std::error_code ec;
          std::filesystem::remove_all(*dir, ec);
        }
      }
      return context;
    };
    auto app = tessle::host::start({.runtime = sys_->factory(),
                                    .origins = casement::runtime::mock::origins(),
                                    .make_context = make_context,
                                    .command_line = casement::CommandLine{"/opt/tessle"},
                                    .platform = std::move(platform)});
    if (!app) throw std::runtime_error(app.error().line.value_or("the host handed itself over"));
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
    // What the start itself sends (the window's first focus) is not the test's.
    settle();
    sys_->clear_events();
    sys_->clear_journal();
  }

  ~HostApp() {
    stop();
    casement::log::set_sink(nullptr);  // the log plugin's file is in the home that goes
  }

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

  // Every record in the product's log file, as its log plugin wrote it.
  std::vector<LogCapture::Line> logged() const {
    const auto& package = running_->handle().package_info();
    auto dir = casement::paths::app_log_dir(running_->handle().config().identifier);
    if (!dir) return {};
    std::ifstream in(*dir / (package.name + ".log"));
    static const std::regex kLine(R"(^\[[^\]]*\]\[[^\]]*\]\[([^\]]*)\]\[([A-Z]+)\] (.*)$)");
    std::vector<LogCapture::Line> lines;
    for (std::string text; std::getline(in, text);) {
      std::smatch m;
      if (!std::regex_match(text, m, kLine)) continue;
      for (auto level : {casement::log::Level::Trace, casement::log::Level::Debug, casement::log::Level::Info,
                         casement::log::Level::Warn, casement::log::Level::Error})
        if (casement::log::level_name(level) == m[2].str()) lines.push_back({level, m[1].str(), m[3].str()});
    }
    return lines;
  }

 private:
  std::vector<casement::runtime::mock::ReceivedEvent> page_events() const {
    std::vector<casement::runtime::mock::ReceivedEvent> main;
    for (auto& e : sys_->events())
      if (e.window == "main") main.push_back(e);
    return main;
  }

  // A home of its own: the log file and the single-instance lock go there.
  TempDir home_;
  ScopedEnv data_{"XDG_DATA_HOME", (home_.path() / "data").string()};
  ScopedEnv runtime_dir_{"XDG_RUNTIME_DIR", home_.path().string()};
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
