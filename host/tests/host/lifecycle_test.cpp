// The host's three callbacks on the mock runtime.

#include <gtest/gtest.h>

#include "main/lifecycle.hpp"
#include "test_support/mock_app.hpp"

using casement::runtime::mock::ReceivedEvent;
using test_support::MockApp;

namespace {

std::vector<std::string> names(const std::vector<ReceivedEvent>& events) {
  std::vector<std::string> out;
  for (auto& e : events) out.push_back(e.window + " " + e.name);
  return out;
}

std::unique_ptr<MockApp> start(std::vector<std::string> windows, bool window_handler) {
  casement::Builder builder;
  if (window_handler) builder.on_window_event(tessle::host::on_window_event);
  auto app = MockApp::start(std::move(builder), test_support::mock_context(std::move(windows)),
                            tessle::host::on_run_event);
  EXPECT_TRUE(app) << app.error().message;
  if (app) (*app)->settle();
  return app ? std::move(*app) : nullptr;
}

}  // namespace

TEST(RunEvent, ReadyBringsMainForwardThenSaysReopen) {
  auto app = start({"main"}, false);
  ASSERT_TRUE(app);
  EXPECT_EQ(app->sys().journal(), (std::vector<std::string>{"main:show", "main:unminimize", "main:set_focus"}));
  EXPECT_EQ(names(app->sys().events()), (std::vector<std::string>{"main tessle:app-reopen"}));
  EXPECT_TRUE(app->sys().events()[0].payload.is_null());
  auto main = app->sys().window("main");
  EXPECT_TRUE(main->visible && main->focused && !main->minimized);
}

TEST(RunEvent, WithTheWindowHandlerTheStartMayReopenTwice) {
  // The focus that the ready step sets is a gained focus as well.
  auto app = start({"main"}, true);
  ASSERT_TRUE(app);
  EXPECT_EQ(names(app->sys().events()), (std::vector<std::string>{"main tessle:app-reopen", "main tessle:app-reopen"}));
}

TEST(RunEvent, WithoutMainTheWindowStepsAreSkippedAndTheEventStillSent) {
  auto app = start({"other"}, false);
  ASSERT_TRUE(app);
  EXPECT_TRUE(app->sys().journal().empty());
  EXPECT_EQ(names(app->sys().events()), (std::vector<std::string>{"other tessle:app-reopen"}));
}

TEST(RunEvent, OtherRunEventsDoNothing) {
  auto app = start({"main"}, false);
  ASSERT_TRUE(app);
  app->sys().clear_journal();
  app->sys().clear_events();
  app->sys().post_and_wait([&] {
    for (casement::RunEvent e : {casement::RunEvent(casement::run_event::Resumed{}),
                                 casement::RunEvent(casement::run_event::ExitRequested{0}),
                                 casement::RunEvent(casement::run_event::MainEventsCleared{})})
      tessle::host::on_run_event(app->handle(), e);
  });
  app->settle();
  EXPECT_TRUE(app->sys().journal().empty());
  EXPECT_TRUE(app->sys().events().empty());
}

TEST(WindowEvent, GainedFocusInAnyWindowSaysReopenLostSaysNothing) {
  // At start `other`, created last, holds the focus. One emit reaches both pages.
  const std::vector<std::string> one_reopen{"main tessle:app-reopen", "other tessle:app-reopen"};
  auto app = start({"main", "other"}, true);
  ASSERT_TRUE(app);
  app->sys().clear_events();
  app->sys().user_focus("main", true);  // `other` loses it on the way: nothing for that
  app->settle();
  EXPECT_EQ(names(app->sys().events()), one_reopen);

  app->sys().clear_events();
  app->sys().user_focus("main", false);
  app->settle();
  EXPECT_TRUE(app->sys().events().empty());

  app->sys().user_focus("other", true);
  app->settle();
  EXPECT_EQ(names(app->sys().events()), one_reopen);

  app->sys().clear_events();
  app->sys().user_minimize("other");  // a minimized window loses the focus
  app->settle();
  EXPECT_TRUE(app->sys().events().empty());
}

TEST(SecondLaunch, FocusShowUnminimizeThenTheArguments) {
  auto app = start({"main"}, false);
  ASSERT_TRUE(app);
  app->sys().user_minimize("main");
  app->settle();
  app->sys().clear_journal();
  app->sys().clear_events();
  app->sys().post_and_wait(
      [&] { tessle::host::on_second_launch(app->handle(), {"/opt/tessle", "a", ""}, "/home/u"); });
  app->settle();
  EXPECT_EQ(app->sys().journal(), (std::vector<std::string>{"main:set_focus", "main:show", "main:unminimize"}));
  ASSERT_EQ(names(app->sys().events()), (std::vector<std::string>{"main single-instance"}));
  EXPECT_EQ(app->sys().events()[0].payload, casement::Json::array({"/opt/tessle", "a", ""}));
  EXPECT_FALSE(app->sys().window("main")->minimized);
}

TEST(SecondLaunch, WithoutMainTheArgumentsAreStillSent) {
  auto app = start({"other"}, false);
  ASSERT_TRUE(app);
  app->sys().clear_events();
  app->sys().post_and_wait([&] { tessle::host::on_second_launch(app->handle(), {"/opt/tessle"}, ""); });
  app->settle();
  EXPECT_TRUE(app->sys().journal().empty());
  ASSERT_EQ(names(app->sys().events()), (std::vector<std::string>{"other single-instance"}));
  EXPECT_EQ(app->sys().events()[0].payload, casement::Json::array({"/opt/tessle"}));
}
