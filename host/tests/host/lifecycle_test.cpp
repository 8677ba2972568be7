// The host's three callbacks on the mock runtime.

#include <gtest/gtest.h>

#include "main/lifecycle.hpp"
#include "test_support/shell.hpp"

using casement::runtime::mock::ReceivedEvent;
using test_support::RunningApp;

namespace {

std::vector<std::string> names(const std::vector<ReceivedEvent>& events) {
  std::vector<std::string> out;
  for (auto& e : events) out.push_back(e.window + " " + e.name);
  return out;
}

// The host's run-event callback and, if asked, its window-event handler, on
// windows with these labels.
std::unique_ptr<RunningApp> start(const std::vector<std::string>& windows, bool window_handler) {
  test_support::ShellSpec spec{.run_callback = tessle::host::on_run_event, .windows = windows};
  if (window_handler) spec.window_handlers.push_back(tessle::host::on_window_event);
  auto running = test_support::make_shell(std::move(spec));
  if (running) running->settle();
  return running;
}

}  // namespace

TEST(RunEvent, ReadyBringsMainForwardThenSaysReopen) {
  auto app = start({"main"}, false);
  ASSERT_TRUE(app);
  EXPECT_EQ(app->system().journal(), (std::vector<std::string>{"main:show", "main:unminimize", "main:set_focus"}));
  EXPECT_EQ(names(app->system().events()), (std::vector<std::string>{"main tessle:app-reopen"}));
  EXPECT_TRUE(app->system().events()[0].payload.is_null());
  auto main = app->system().window("main");
  EXPECT_TRUE(main->visible && main->focused && !main->minimized);
}

TEST(RunEvent, WithTheWindowHandlerTheStartMayReopenTwice) {
  // The focus that the ready step sets is a gained focus as well.
  auto app = start({"main"}, true);
  ASSERT_TRUE(app);
  EXPECT_EQ(names(app->system().events()), (std::vector<std::string>{"main tessle:app-reopen", "main tessle:app-reopen"}));
}

TEST(RunEvent, WithoutMainTheWindowStepsAreSkippedAndTheEventStillSent) {
  auto app = start({"other"}, false);
  ASSERT_TRUE(app);
  EXPECT_TRUE(app->system().journal().empty());
  EXPECT_EQ(names(app->system().events()), (std::vector<std::string>{"other tessle:app-reopen"}));
}

TEST(RunEvent, OtherRunEventsDoNothing) {
  auto app = start({"main"}, false);
  ASSERT_TRUE(app);
  app->system().clear_journal();
  app->system().clear_events();
  app->system().post_and_wait([&] {
    for (casement::RunEvent e : {casement::RunEvent(casement::run_event::Resumed{}),
                                 casement::RunEvent(casement::run_event::ExitRequested{0}),
                                 casement::RunEvent(casement::run_event::MainEventsCleared{})})
      tessle::host::on_run_event(app->handle(), e);
  });
  app->settle();
  EXPECT_TRUE(app->system().journal().empty());
  EXPECT_TRUE(app->system().events().empty());
}

TEST(WindowEvent, GainedFocusInAnyWindowSaysReopenLostSaysNothing) {
  // At start `other`, created last, holds the focus. One emit reaches both pages.
  const std::vector<std::string> one_reopen{"main tessle:app-reopen", "other tessle:app-reopen"};
  auto app = start({"main", "other"}, true);
  ASSERT_TRUE(app);
  app->system().clear_events();
  app->system().user_focus("main", true);  // `other` loses it on the way: nothing for that
  app->settle();
  EXPECT_EQ(names(app->system().events()), one_reopen);

  app->system().clear_events();
  app->system().user_focus("main", false);
  app->settle();
  EXPECT_TRUE(app->system().events().empty());

  app->system().user_focus("other", true);
  app->settle();
  EXPECT_EQ(names(app->system().events()), one_reopen);

  app->system().clear_events();
  app->system().user_minimize("other");  // a minimized window loses the focus
  app->settle();
  EXPECT_TRUE(app->system().events().empty());
}

TEST(SecondLaunch, FocusShowUnminimizeThenTheArguments) {
  auto app = start({"main"}, false);
  ASSERT_TRUE(app);
  app->system().user_minimize("main");
  app->settle();
  app->system().clear_journal();
  app->system().clear_events();
  app->system().post_and_wait(
      [&] { tessle::host::on_second_launch(app->handle(), {"/opt/tessle", "a", ""}, "/home/u"); });
  app->settle();
  EXPECT_EQ(app->system().journal(), (std::vector<std::string>{"main:set_focus", "main:show", "main:unminimize"}));
  ASSERT_EQ(names(app->system().events()), (std::vector<std::string>{"main single-instance"}));
  EXPECT_EQ(app->system().events()[0].payload, casement::Json::array({"/opt/tessle", "a", ""}));
  EXPECT_FALSE(app->system().window("main")->minimized);
}

TEST(SecondLaunch, WithoutMainTheArgumentsAreStillSent) {
  auto app = start({"other"}, false);
  ASSERT_TRUE(app);
  app->system().clear_events();
  app->system().post_and_wait([&] { tessle::host::on_second_launch(app->handle(), {"/opt/tessle"}, ""); });
  app->settle();
  EXPECT_TRUE(app->system().journal().empty());
  ASSERT_EQ(names(app->system().events()), (std::vector<std::string>{"other single-instance"}));
  EXPECT_EQ(app->system().events()[0].payload, casement::Json::array({"/opt/tessle"}));
}
