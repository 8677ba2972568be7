#include <gtest/gtest.h>

#include "plugins/notification/toast_notifier.hpp"
#include "test_support/host_app.hpp"
#include "test_support/toast_click.hpp"
#include "test_support/stand_in_toast_service.hpp"
#include "test_support/wait.hpp"

namespace {

using casement::Json;
using test_support::StandInToastService;
namespace notification = casement::plugins::notification;

// The whole toast on Windows: the product's procedure, the Windows notifier
// and a stand-in for the system's toast service.
class WindowsToast : public ::testing::Test {
 protected:
  std::shared_ptr<StandInToastService> service = std::make_shared<StandInToastService>();
  test_support::HostApp app{{nullptr, std::make_shared<notification::ToastNotifier>(service)}};

  void TearDown() override {
    service->forget();
    app.stop();
  }

  // Sends a toast and waits until the service showed it.
  void send(const char* payload) {
    auto r = app.call("send_native_notification", Json{{"payload", Json::parse(payload)}});
    ASSERT_TRUE(r.ok && std::get<Json>(r.value).is_null()) << test_support::text_of(r);
    const std::size_t n = ++sent_;
    ASSERT_TRUE(test_support::wait_until([&] { return service->shown() >= n; }));
  }

  std::size_t sent_ = 0;
};

// The one event the page heard, a toast's failure in the system's words:
// its text.
std::string only_error_event(test_support::HostApp& app) {
  auto events = app.events(1);
  app.settle();
  events = app.events();
  if (events.size() != 1 || events[0].name != "tessle:notification-error" || !events[0].payload.is_string()) {
    ADD_FAILURE() << "not one error event: " << events.size();
    return {};
  }
  const auto text = events[0].payload.get<std::string>();
  EXPECT_TRUE(text.starts_with("Windows API error: ")) << text;
  return text;
}

std::string document(const std::string& line1, const std::string& line2) {
  return "<toast><visual><binding template=\"ToastGeneric\"><text id=\"1\">" + line1 + "</text><text id=\"2\">" + line2 +
         "</text></binding></visual><audio src=\"ms-winsoundevent:Notification.IM\"/></toast>";
}

TEST_F(WindowsToast, TheDocumentOfEachLineCase) {
  const std::pair<const char*, std::string> cases[] = {
      {R"({"title":"T","body":"B","subtitle":"S"})", document("S", "T: B")},
      {R"({"title":"T","body":"","subtitle":"S"})", document("S", "T")},
      {R"({"title":"T","body":"B"})", document("T", "B")},
      {R"({"title":"T","body":""})", document("T", "")},
      {R"({"title":"T","body":"B","subtitle":""})", document("", "T: B")},
      {R"({"title":"a < b","body":"fish & chips"})", document("a &lt; b", "fish &amp; chips")},
  };
  for (const auto& [payload, expected] : cases) send(payload);
  const auto documents = service->documents();
  ASSERT_EQ(documents.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(documents[i], cases[i].second) << cases[i].first;
  EXPECT_EQ(service->app_ids(), std::vector<std::string>(std::size(cases), app.handle().config().identifier));
}

TEST_F(WindowsToast, ClickTellsThePageThenBringsMainForward) {
  send(R"({"title":"T","body":"B","conversationId":"c1","messageId":"m1"})");
  auto click = test_support::click_with_main_minimized(app, [&] { EXPECT_EQ(service->activate(0), S_OK); });
  ASSERT_EQ(click.events.size(), 2u);
  EXPECT_EQ(click.events[0].name, "tessle:notification-clicked");
  EXPECT_EQ(click.events[1].name, "tessle:app-reopen");
  EXPECT_EQ(click.events[0].payload.dump(), R"({"conversationId":"c1","messageId":"m1"})");
  EXPECT_TRUE(click.steps_when_heard.empty());
  EXPECT_EQ(click.steps, (std::vector<std::string>{"main:show", "main:unminimize", "main:set_focus"}));
  auto main = app.system().window("main");
  EXPECT_TRUE(main->visible);
  EXPECT_FALSE(main->minimized);
  EXPECT_TRUE(main->focused);
}

TEST_F(WindowsToast, OnlyTheUsersDismissalIsNews) {
  send(R"(["T","B",null,"c"])");
  app.settle();
  app.system().clear_journal();
  for (StandInToastService::DismissArgs args : {StandInToastService::DismissArgs{2}, {1}, {std::nullopt}})
    EXPECT_EQ(service->dismiss(0, args), S_OK);
  app.settle();
  EXPECT_TRUE(app.events().empty());
  EXPECT_EQ(service->dismiss(0, {0}), S_OK);
  auto events = app.events(1);
  app.settle();
  ASSERT_EQ(app.events().size(), 1u);
  EXPECT_EQ(events[0].name, "tessle:notification-dismissed");
  EXPECT_EQ(events[0].payload.dump(), R"({"conversationId":"c","messageId":null})");
  EXPECT_TRUE(app.system().journal().empty());
}

TEST_F(WindowsToast, AFailureIsOneErrorEventAfterTheCommandResolved) {
  for (auto step : {StandInToastService::Step::Notifier, StandInToastService::Step::Show}) {
    service->fail_at(step, static_cast<HRESULT>(0x803E0105));
    auto r = app.call("send_native_notification", Json{{"payload", Json::parse(R"({"title":"T","body":"B"})")}});
    ASSERT_TRUE(r.ok && std::get<Json>(r.value).is_null()) << test_support::text_of(r);
    EXPECT_TRUE(only_error_event(app).ends_with(" (0x803E0105)"));
    app.system().clear_events();
  }
  EXPECT_EQ(service->shown(), 0u);
}

// Wine has no toast classes: the system's own runtime refuses the toast.
TEST(WindowsToastUnderWine, OneErrorEventInTheSystemsWords) {
  test_support::HostApp app{{nullptr, notification::make_notifier()}};
  auto r = app.call("send_native_notification", Json{{"payload", Json::parse(R"({"title":"T","body":"B"})")}});
  ASSERT_TRUE(r.ok && std::get<Json>(r.value).is_null()) << test_support::text_of(r);
  only_error_event(app);
  app.stop();
}

}  // namespace
