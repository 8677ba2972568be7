#include <gtest/gtest.h>

#include "main/commands.hpp"
#include "test_support/fake_platform.hpp"
#include "test_support/host_app.hpp"

namespace {

using casement::Json;
using test_support::text_of;

class Commands : public ::testing::Test {
 protected:
  std::shared_ptr<test_support::FakeBadge> badge = std::make_shared<test_support::FakeBadge>();
  std::shared_ptr<test_support::FakeNotifier> toasts = std::make_shared<test_support::FakeNotifier>();
  test_support::HostApp app{{badge, toasts}};

  // The arguments as the page's transport hands them over: parsed from text.
  casement::InvokeResponse call(const std::string& command, const char* args) {
    return app.call(command, Json::parse(args));
  }
  void expect_rejected(const std::string& command, const char* args, const std::string& text) {
    auto r = call(command, args);
    EXPECT_FALSE(r.ok) << command << " " << args;
    EXPECT_EQ(text_of(r), text) << command << " " << args;
  }
  void expect_null(const std::string& command, const char* args) {
    auto r = call(command, args);
    EXPECT_TRUE(r.ok) << command << " " << args << ": " << text_of(r);
    EXPECT_EQ(std::get<Json>(r.value), Json(nullptr)) << command << " " << args;
  }
  void TearDown() override { toasts->release(); }
};

TEST_F(Commands, NamesAreComparedWhole) {
  for (const char* name : {"Set_dock_badge", "SET_TASKBAR_BADGE", "set_taskbar_badge ", " set_dock_badge",
                           "send_native_notifications", "set-dock-badge", ""})
    expect_rejected(name, "{}", "Command " + std::string(name) + " not found");
  EXPECT_TRUE(badge->calls().empty());
}

TEST_F(Commands, SetDockBadge) {
  for (const char* args : {R"({"label":"3"})", R"({"label":""})", R"({"label":null})", "{}", R"({"Label":7})"})
    expect_null("set_dock_badge", args);
  expect_rejected("set_dock_badge", R"({"label":5})",
                  "invalid args `label` for command `set_dock_badge`: invalid type: integer `5`, expected a string");
  expect_rejected("set_dock_badge", R"({"label":["a"]})",
                  "invalid args `label` for command `set_dock_badge`: invalid type: sequence, expected a string");
  // Nothing changes on this platform.
  EXPECT_TRUE(badge->calls().empty());
  EXPECT_EQ(app.system().window("main")->title, "Tessle");
}

TEST_F(Commands, SetTaskbarBadgeArguments) {
  expect_null("set_taskbar_badge", "{}");
  expect_null("set_taskbar_badge", R"({"count":null})");
  EXPECT_EQ(badge->calls(), (std::vector<std::string>{"overlay none", "overlay none"}));
  badge->clear();

  const std::string prefix = "invalid args `count` for command `set_taskbar_badge`: ";
  struct Case {
    const char* args;
    const char* reason;
  };
  const Case cases[] = {
      {R"({"count":4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"count":-1})", "invalid value: integer `-1`, expected u32"},
      {R"({"count":2.5})", "invalid type: floating point `2.5`, expected u32"},
      {R"({"count":3e0})", "invalid type: floating point `3.0`, expected u32"},
      {R"({"count":18446744073709551616})", "invalid type: floating point `18446744073709551616.0`, expected u32"},
      {R"({"count":"3"})", "invalid type: string \"3\", expected u32"},
      {R"({"count":true})", "invalid type: boolean `true`, expected u32"},
      {R"({"count":{}})", "invalid type: map, expected u32"},
  };
  for (const auto& c : cases) expect_rejected("set_taskbar_badge", c.args, prefix + c.reason);
  EXPECT_TRUE(badge->calls().empty());
  EXPECT_EQ(app.system().window("main")->title, "Tessle Chat");

  expect_null("set_taskbar_badge", R"({"count":4294967295})");
  EXPECT_EQ(app.system().window("main")->title, "(4294967295) Tessle Chat");
}

TEST_F(Commands, SendNativeNotificationArguments) {
  const std::string prefix = "invalid args `payload` for command `send_native_notification`: ";
  struct Case {
    const char* args;
    const char* reason;
  };
  const Case cases[] = {
      {"{}", "command send_native_notification missing required key payload"},
      {R"({"Payload":{"title":"T","body":"B"}})", "command send_native_notification missing required key payload"},
      {R"({"payload":null})", "invalid type: null, expected struct TessleNotificationPayload"},
      {R"({"payload":"text"})", "invalid type: string \"text\", expected struct TessleNotificationPayload"},
      {R"({"payload":{"title":"T"}})", "missing field `body`"},
      {R"({"payload":{"title":1,"body":true}})", "invalid type: boolean `true`, expected a string"},
      {R"({"payload":["T"]})", "invalid length 1, expected struct TessleNotificationPayload with 10 elements"},
  };
  for (const auto& c : cases) expect_rejected("send_native_notification", c.args, prefix + c.reason);
  app.settle();
  EXPECT_TRUE(app.events().empty());
}

TEST_F(Commands, SendNativeNotificationAnswersBeforeTheToastExists) {
  toasts->hold = true;
  expect_null("send_native_notification", R"({"payload":{"title":"T","body":"B","conversationId":"c"}})");
  // Answered while the toast thread is still inside the notifier.
  ASSERT_TRUE(toasts->wait_started(1));
  EXPECT_TRUE(toasts->wait_shown(0).empty());
  toasts->release();
  auto shown = toasts->wait_shown(1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].notification.title, "T");
  EXPECT_EQ(shown[0].notification.body, "B");
  EXPECT_EQ(shown[0].notification.app_id, "com.corvantel.tessle");
  EXPECT_EQ(shown[0].notification.app_name, "Tessle");
  toasts->forget();
}

TEST_F(Commands, AFailedToastIsAnErrorEventAfterTheNullAnswer) {
  toasts->error = "IO error: no toast today";
  expect_null("send_native_notification", R"({"payload":["T","B"]})");
  auto events = app.events(1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "tessle:notification-error");
  EXPECT_EQ(events[0].payload, Json("IO error: no toast today"));
  app.settle();
  EXPECT_EQ(app.events().size(), 1u);
}

}  // namespace
