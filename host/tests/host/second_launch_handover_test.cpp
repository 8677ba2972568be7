// A second launch reaching the running host through the real hand-over
// socket, on the mock runtime: the deep-link step, then the host's callback on
// the main thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "casement/plugins/deep_link.hpp"
#include "casement/plugins/single_instance.hpp"
#include "main/lifecycle.hpp"
#include "plugins/single_instance/handover.hpp"
#include "plugins/single_instance/transport.hpp"
#include "test_support/shell.hpp"
#include "test_support/temp_dir.hpp"

namespace fs = std::filesystem;
using casement::Json;
using namespace casement::plugins;

namespace {

class SecondLaunchHandover : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::ShellSpec spec{
        .plugins = {single_instance::make(
                        [this](const casement::AppHandle& app, std::vector<std::string> args, std::string cwd) {
                          on_main = on_main && app.is_main_thread();
                          ++calls;
                          tessle::host::on_second_launch(app, std::move(args), std::move(cwd));
                        },
                        {.command_line = casement::CommandLine{"/opt/tessle"}}),
                    deep_link::make({.command_line = casement::CommandLine{"/opt/tessle"}})},
        .window_handlers = {tessle::host::on_window_event},
        .run_callback = tessle::host::on_run_event,
        .allow_all = true};
    spec.context.config.plugins["deep-link"] = Json{{"desktop", {{"schemes", {"corvantel-tessle-prod"}}}}};
    app = test_support::make_shell(std::move(spec));
    ASSERT_TRUE(app);
    app->system().user_minimize("main");
    app->settle();
    app->system().clear_journal();
    app->system().clear_events();
  }

  // What a second process does: find the lock held and hand its data over.
  void launch(const casement::CommandLine& args) {
    auto claimed = single_instance::claim("com.example.test", single_instance::encode_handover("/w", args),
                                          [](std::string) {});
    ASSERT_TRUE(claimed) << claimed.error().message;
    ASSERT_EQ(claimed->outcome, single_instance::Claim::Outcome::HandedOver);
    app->settle();
  }

  std::vector<std::string> page_events() const {
    std::vector<std::string> names;
    for (auto& e : app->system().events())
      if (e.name != tessle::host::kAppReopenEvent) names.push_back(e.name);
    return names;
  }

  test_support::TempDir tmp;
  test_support::ScopedEnv runtime{"XDG_RUNTIME_DIR", tmp.path().string()};
  std::unique_ptr<test_support::RunningApp> app;
  std::atomic<int> calls{0};
  std::atomic<bool> on_main{true};
};

}  // namespace

TEST_F(SecondLaunchHandover, LinkFirstThenMainForwardThenTheArguments) {
  launch({"/opt/tessle", "corvantel-tessle-prod://auth"});
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(on_main);
  EXPECT_EQ(app->system().journal(), (std::vector<std::string>{"main:set_focus", "main:show", "main:unminimize"}));
  auto main = app->system().window("main");
  EXPECT_TRUE(main->focused && main->visible && !main->minimized);

  EXPECT_EQ(page_events(), (std::vector<std::string>{"deep-link://new-url", "single-instance"}));
  auto events = app->system().events();
  auto at = [&](const std::string& name) {
    return std::find_if(events.begin(), events.end(), [&](auto& e) { return e.name == name; })->payload;
  };
  EXPECT_EQ(at("deep-link://new-url"), Json::array({"corvantel-tessle-prod://auth"}));
  EXPECT_EQ(at("single-instance"), Json::array({"/opt/tessle", "corvantel-tessle-prod://auth"}));
  auto current = app->system().invoke_wait("main", "plugin:deep-link|get_current", Json::object());
  EXPECT_EQ(std::get<Json>(current.value), Json::array({"corvantel-tessle-prod://auth"}));
}

TEST_F(SecondLaunchHandover, ArgumentsThatAreNoLinkStillArrive) {
  launch({"/opt/tessle", "corvantel-tessle-prod://auth", "--x"});
  launch({"/opt/tessle", "https://example.com/"});
  launch({"/opt/tessle"});
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(page_events(), (std::vector<std::string>{"single-instance", "single-instance", "single-instance"}));
  auto current = app->system().invoke_wait("main", "plugin:deep-link|get_current", Json::object());
  EXPECT_EQ(std::get<Json>(current.value), Json(nullptr));
}

TEST_F(SecondLaunchHandover, TheExitReleasesTheLockAndTheEndpoint) {
  app.reset();
  // Both go together (each platform's transport tests show the endpoint's
  // own end): the next launch is the first.
  auto next = single_instance::claim("com.example.test", "", [](std::string) {});
  ASSERT_TRUE(next);
  EXPECT_EQ(next->outcome, single_instance::Claim::Outcome::First);
}
