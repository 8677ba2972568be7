#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>

#include "casement/app.hpp"
#include "casement/runtime/mock.hpp"
#include "test_support/shell.hpp"

using casement::Json;
using casement::runtime::mock::System;

namespace {

// Notes the order in which plugins start and what settings each was given.
struct StartLog {
  std::mutex mutex;
  std::vector<std::pair<std::string, Json>> started;
};

class RecordingPlugin final : public casement::Plugin {
 public:
  RecordingPlugin(std::string name, StartLog& log) : name_(std::move(name)), log_(log) {}
  std::string_view name() const override { return name_; }
  casement::Result<void> initialize(const casement::AppHandle&, const Json& settings) override {
    std::lock_guard lock(log_.mutex);
    log_.started.emplace_back(name_, settings);
    return {};
  }
  bool invoke(const casement::AppHandle&, std::string_view command, casement::Invoke& call) override {
    if (command != "echo") return false;
    call.resolver.resolve(Json{{"plugin", name_}, {"args", call.args()}});
    return true;
  }

 private:
  std::string name_;
  StartLog& log_;
};

class FailingPlugin final : public casement::Plugin {
 public:
  explicit FailingPlugin(casement::Error error) : error_(std::move(error)) {}
  std::string_view name() const override { return "broken"; }
  casement::Result<void> initialize(const casement::AppHandle&, const Json&) override {
    return std::unexpected(error_);
  }

 private:
  casement::Error error_;
};

// Notes the hooks the shell calls, and can throw from them.
class HookPlugin final : public casement::Plugin {
 public:
  HookPlugin(std::string name, std::vector<std::string>& seen, bool throws = false)
      : name_(std::move(name)), seen_(seen), throws_(throws) {}
  std::string_view name() const override { return name_; }
  void on_run_event(const casement::AppHandle&, const casement::RunEvent& event) override {
    if (std::holds_alternative<casement::run_event::Ready>(event)) note("ready");
  }
  void on_second_launch(const casement::AppHandle&, const casement::SecondLaunch& launch) override {
    note("second " + launch.args.back());
  }
  void on_exit(const casement::AppHandle&) override { note("exit"); }

 private:
  void note(const std::string& what) {
    seen_.push_back(name_ + " " + what);
    if (throws_) throw std::runtime_error("hook " + what);
  }
  std::string name_;
  std::vector<std::string>& seen_;
  bool throws_;
};

}  // namespace

TEST(Builder, StartsPluginsInRegistrationOrderWithTheirSettings) {
  StartLog log;
  test_support::ShellSpec spec;
  spec.context.config.plugins["second"] = Json{{"x", 1}};
  spec.context.config.plugins["unused"] = Json{{"y", 2}};
  for (const char* name : {"third", "second", "first"}) spec.plugins.push_back(std::make_shared<RecordingPlugin>(name, log));
  auto app = test_support::build_shell(spec, System::create());
  ASSERT_TRUE(app) << app.error().message;

  ASSERT_EQ(log.started.size(), 3u);
  EXPECT_EQ(log.started[0], (std::pair<std::string, Json>{"third", nullptr}));
  EXPECT_EQ(log.started[1], (std::pair<std::string, Json>{"second", Json{{"x", 1}}}));
  EXPECT_EQ(log.started[2], (std::pair<std::string, Json>{"first", nullptr}));

  // The shell's own modules come after the caller's plugins.
  auto names = app->handle().plugin_names();
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
            (std::vector<std::string>{"third", "second", "first"}));
  EXPECT_NE(std::find(names.begin() + 3, names.end(), "window"), names.end());
}

TEST(Builder, APluginThatFailsToStartFailsTheBuildAndTheStartedOnesAreCleanedUp) {
  struct Case {
    casement::Error error;
    casement::ErrorCode code;
    std::string message;
  };
  const Case cases[] = {
      {casement::Error("no way"), casement::ErrorCode::Failed, "plugin broken failed to initialise: no way"},
      // A launch that handed itself over is no failure of the plugin's: kept as it is.
      {casement::Error(casement::ErrorCode::HandedOver, "handed over"), casement::ErrorCode::HandedOver,
       "handed over"},
  };
  for (const auto& c : cases) {
    StartLog log;
    std::vector<std::string> seen;
    test_support::ShellSpec spec;
    spec.plugins = {std::make_shared<HookPlugin>("earlier", seen), std::make_shared<FailingPlugin>(c.error),
                    std::make_shared<RecordingPlugin>("later", log)};
    auto app = test_support::build_shell(spec, System::create());
    ASSERT_FALSE(app);
    EXPECT_EQ(app.error().code, c.code);
    EXPECT_EQ(app.error().message, c.message);
    EXPECT_TRUE(log.started.empty()) << "a plugin after the failing one must not start";
    EXPECT_EQ(seen, std::vector<std::string>{"earlier exit"});
  }
}

TEST(Plugins, HooksRunInRegistrationOrderAndAThrowingHookStopsNoOther) {
  std::vector<std::string> seen;
  test_support::ShellSpec spec;
  spec.plugins = {std::make_shared<HookPlugin>("a", seen, true), std::make_shared<HookPlugin>("b", seen)};
  auto running = test_support::make_shell(std::move(spec));
  ASSERT_TRUE(running);
  running->settle();
  auto app = running->handle();
  running->system().post_and_wait([&] {
    app.announce_second_launch({{"/opt/app", "link"}, "/"});
  });
  EXPECT_EQ(running->stop(0), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"a ready", "b ready", "a second link", "b second link", "a exit",
                                            "b exit"}));
}

class Router : public ::testing::Test {
 protected:
  void start(bool with_authority) {
    running_ = test_support::make_shell({
        .plugins = {std::make_shared<RecordingPlugin>("deep-link", log_)},
        .handler =
            [this](const casement::AppHandle&, casement::Invoke& call) {
              handler_saw_.push_back(call.command);
              if (call.command != "set_dock_badge") return false;
              call.resolver.resolve(nullptr);
              return true;
            },
        .allow_all = with_authority,
    });
    ASSERT_TRUE(running_);
  }
  casement::InvokeResponse call(std::string cmd, Json args = Json::object(),
                                casement::Origin origin = casement::Origin::local()) {
    return running_->system().invoke_wait("main", std::move(cmd), std::move(args), std::move(origin));
  }

  StartLog log_;
  std::vector<std::string> handler_saw_;
  std::unique_ptr<test_support::RunningApp> running_;
};

TEST_F(Router, NamesWithoutThePluginFormGoToTheHandler) {
  start(true);
  auto ok = call("set_dock_badge");
  EXPECT_TRUE(ok.ok);
  EXPECT_EQ(std::get<Json>(ok.value), nullptr);

  for (std::string name : {"Set_dock_badge", "SET_DOCK_BADGE", "set_dock_badge ", " set_dock_badge", "nope", "",
                           "plugin", "Plugin:deep-link|echo"}) {
    auto r = call(name);
    EXPECT_FALSE(r.ok) << name;
    EXPECT_EQ(std::get<Json>(r.value), "Command " + name + " not found");
  }
  // The handler saw every one of them, exactly as called, and no plugin call.
  EXPECT_EQ(handler_saw_.size(), 9u);
  EXPECT_EQ(handler_saw_[3], "set_dock_badge ");
}

TEST_F(Router, PluginNamesGoToThePluginNamedBetweenColonAndBar) {
  start(true);
  auto r = call("plugin:deep-link|echo", Json{{"a", 1}});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(std::get<Json>(r.value), (Json{{"plugin", "deep-link"}, {"args", {{"a", 1}}}}));

  for (std::string name : {"plugin:deep-link|nope", "plugin:deep-link", "plugin:unknown|echo", "plugin:|echo",
                           "plugin:deep-link|echo ", "plugin:Deep-link|echo"}) {
    auto r2 = call(name);
    EXPECT_FALSE(r2.ok) << name;
    EXPECT_EQ(std::get<Json>(r2.value), "Command " + name + " not found") << name;
  }
  EXPECT_TRUE(handler_saw_.empty());
}

TEST_F(Router, WithoutAPermissionCheckerNoPluginCommandRuns) {
  start(false);
  auto r = call("plugin:deep-link|echo");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(std::get<Json>(r.value), "Command plugin:deep-link|echo not allowed by ACL");
}

TEST(Resolver, AnswersExactlyOnceAndADroppedCallIsRejected) {
  std::vector<casement::InvokeResponse> answers;
  {
    casement::Resolver r([&](casement::InvokeResponse a) { answers.push_back(std::move(a)); });
    auto copy = r;
    EXPECT_TRUE(copy.resolve(1));
    EXPECT_FALSE(r.reject("late"));
    EXPECT_TRUE(r.answered());
  }
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0].ok);
  {
    casement::Resolver dropped([&](casement::InvokeResponse a) { answers.push_back(std::move(a)); });
  }
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_FALSE(answers[1].ok);
}

TEST(AppHandle, EmitsToNativeListenersAndEveryPageFromAnyThread) {
  auto running = test_support::make_shell({});
  ASSERT_TRUE(running);
  auto& system = running->system();
  auto handle = running->handle();

  std::promise<std::pair<std::string, Json>> heard;
  handle.listen_any([&](const std::string& e, const Json& p) {
    if (e == "from-worker") heard.set_value({e, p});
  });
  std::thread worker([&] { handle.emit("from-worker", Json{{"n", 7}}); });
  worker.join();
  auto got = heard.get_future().get();
  EXPECT_EQ(got.second, (Json{{"n", 7}}));
  system.post_and_wait([] {});
  bool delivered = false;
  for (auto& e : system.events())
    if (e.name == "from-worker" && e.window == "main" && e.payload == Json{{"n", 7}}) delivered = true;
  EXPECT_TRUE(delivered);
}

TEST(Window, OperationsFromAWorkerThreadHopToTheMainThread) {
  auto shell = test_support::make_shell({});
  ASSERT_TRUE(shell);
  auto& running = *shell;
  auto* system = &running.system();
  auto main = running.handle().get_window("main");
  ASSERT_TRUE(main);
  ASSERT_TRUE(main->set_title("Changed"));
  EXPECT_EQ(main->title().value(), "Changed");
  EXPECT_TRUE(main->native_handle().has_value());
  system->set_realized("main", false);
  auto handle = main->native_handle();
  ASSERT_FALSE(handle);
  EXPECT_EQ(handle.error().code, casement::ErrorCode::Unavailable);
  EXPECT_EQ(handle.error().message, "the underlying handle is not available");
  EXPECT_FALSE(running.handle().get_window("other"));

  // Closing the last window ends the loop with status 0; the window is gone.
  system->user_close("main");
  EXPECT_EQ(running.join(), 0);
  EXPECT_FALSE(running.handle().get_window("main"));
  auto gone = main->show();
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error().code, casement::ErrorCode::WindowGone);
  EXPECT_EQ(gone.error().message, "the window no longer exists");
}
