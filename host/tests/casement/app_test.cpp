#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>

#include "casement/app.hpp"
#include "casement/runtime/mock.hpp"
#include "test_support/mock_app.hpp"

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
  std::string_view name() const override { return "broken"; }
  casement::Result<void> initialize(const casement::AppHandle&, const Json&) override {
    return casement::fail("no way");
  }
};

casement::App plain_app(const std::shared_ptr<System>& system) {
  casement::Builder builder;
  builder.runtime(system->factory());
  auto app = builder.build(test_support::minimal_context());
  EXPECT_TRUE(app);
  return std::move(*app);
}

}  // namespace

TEST(Builder, StartsPluginsInRegistrationOrderWithTheirSettings) {
  StartLog log;
  auto context = test_support::minimal_context();
  context.config.plugins["second"] = Json{{"x", 1}};
  context.config.plugins["unused"] = Json{{"y", 2}};
  auto system = System::create();
  casement::Builder builder;
  builder.runtime(system->factory());
  for (const char* name : {"third", "second", "first"})
    builder.plugin(std::make_shared<RecordingPlugin>(name, log));
  auto app = builder.build(std::move(context));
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

TEST(Builder, APluginThatFailsToStartFailsTheBuild) {
  StartLog log;
  auto system = System::create();
  casement::Builder builder;
  builder.runtime(system->factory())
      .plugin(std::make_shared<FailingPlugin>())
      .plugin(std::make_shared<RecordingPlugin>("later", log));
  auto app = builder.build(test_support::minimal_context());
  ASSERT_FALSE(app);
  EXPECT_EQ(app.error().message, "plugin broken failed to initialise: no way");
  EXPECT_TRUE(log.started.empty()) << "a plugin after the failing one must not start";
}

class Router : public ::testing::Test {
 protected:
  void start(bool with_authority) {
    auto context = test_support::minimal_context();
    if (with_authority) context.permissionAuthority = std::make_shared<test_support::AllowAll>();
    auto system = System::create();
    casement::Builder builder;
    builder.runtime(system->factory())
        .plugin(std::make_shared<RecordingPlugin>("deep-link", log_))
        .invoke_handler([this](const casement::AppHandle&, casement::Invoke& call) {
          handler_saw_.push_back(call.command);
          if (call.command != "set_dock_badge") return false;
          call.resolver.resolve(nullptr);
          return true;
        });
    auto app = builder.build(std::move(context));
    ASSERT_TRUE(app);
    running_ = std::make_unique<test_support::RunningApp>(std::move(*app), system);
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
  auto system = System::create();
  test_support::RunningApp running(plain_app(system), system);
  auto handle = running.handle();

  std::promise<std::pair<std::string, Json>> heard;
  handle.listen_any([&](const std::string& e, const Json& p) {
    if (e == "from-worker") heard.set_value({e, p});
  });
  std::thread worker([&] { handle.emit("from-worker", Json{{"n", 7}}); });
  worker.join();
  auto got = heard.get_future().get();
  EXPECT_EQ(got.second, (Json{{"n", 7}}));
  system->post_and_wait([] {});
  bool delivered = false;
  for (auto& e : system->events())
    if (e.name == "from-worker" && e.window == "main" && e.payload == Json{{"n", 7}}) delivered = true;
  EXPECT_TRUE(delivered);
}

TEST(Window, OperationsFromAWorkerThreadHopToTheMainThread) {
  auto system = System::create();
  test_support::RunningApp running(plain_app(system), system);
  auto main = running.handle().get_window("main");
  ASSERT_TRUE(main);
  ASSERT_TRUE(main->set_title("Changed"));
  EXPECT_EQ(main->title().value(), "Changed");
  EXPECT_TRUE(main->native_handle().has_value());
  system->set_realized("main", false);
  auto handle = main->native_handle();
  ASSERT_FALSE(handle);
  EXPECT_EQ(handle.error().message, "the underlying handle is not available");
  EXPECT_FALSE(running.handle().get_window("other"));

  // Closing the last window ends the loop with status 0; the window is gone.
  system->user_close("main");
  EXPECT_EQ(running.join(), 0);
  EXPECT_FALSE(running.handle().get_window("main"));
  EXPECT_FALSE(main->show());
}
