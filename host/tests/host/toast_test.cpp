#include <gtest/gtest.h>

#include <thread>

#include "main/toast.hpp"
#include "test_support/fake_platform.hpp"
#include "test_support/host_app.hpp"
#include "test_support/toast_click.hpp"

namespace {

using casement::Json;
using tessle::host::ToastLines;
using tessle::host::TessleNotificationPayload;

TEST(ToastLines, ByTheTable) {
  struct Case {
    std::optional<std::string> subtitle;
    std::string body;
    ToastLines lines;
  };
  const Case cases[] = {
      {"S", "B", {"S", "T: B"}},
      {"S", "", {"S", "T"}},
      {std::nullopt, "B", {"T", "B"}},
      {std::nullopt, "", {"T", ""}},
      {"", "B", {"", "T: B"}},
      {"", "", {"", "T"}},
  };
  for (const auto& c : cases) {
    TessleNotificationPayload p{.title = "T", .body = c.body, .subtitle = c.subtitle};
    EXPECT_EQ(tessle::host::toast_lines(p), c.lines) << c.subtitle.value_or("<none>") << "|" << c.body;
  }
}

TEST(NotificationEventPayload, BothMembersInOrder) {
  TessleNotificationPayload none{.title = "T", .body = "B"};
  EXPECT_EQ(tessle::host::notification_event_payload(none).dump(), R"({"conversationId":null,"messageId":null})");
  TessleNotificationPayload both{.title = "T", .body = "B", .conversationId = "c", .messageId = "m"};
  EXPECT_EQ(tessle::host::notification_event_payload(both).dump(), R"({"conversationId":"c","messageId":"m"})");
  TessleNotificationPayload one{.title = "T", .body = "B", .messageId = ""};
  EXPECT_EQ(tessle::host::notification_event_payload(one).dump(), R"({"conversationId":null,"messageId":""})");
}

class Toast : public ::testing::Test {
 protected:
  std::shared_ptr<test_support::FakeNotifier> toasts = std::make_shared<test_support::FakeNotifier>();
  test_support::HostApp app{{nullptr, toasts}, [](casement::Context& c) {
                              casement::WindowSettings probe;
                              probe.label = "probe";
                              probe.visible = false;
                              probe.focus = false;
                              c.config.windows.push_back(probe);
                            }};

  void TearDown() override {
    toasts->forget();
    app.stop();
  }

  test_support::FakeNotifier::Shown send(const char* payload) {
    auto r = app.call("send_native_notification", Json{{"payload", Json::parse(payload)}});
    EXPECT_TRUE(r.ok) << test_support::text_of(r);
    auto shown = toasts->wait_shown(++sent_);
    return shown.back();
  }

  std::size_t sent_ = 0;
};

TEST_F(Toast, ClickTellsThePageThenBringsMainForward) {
  auto shown = send(R"({"title":"T","body":"B","conversationId":"c1","messageId":"m1"})");
  auto click = test_support::click_with_main_minimized(app, [&] { shown.callbacks.activated(); });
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

TEST_F(Toast, ClickWithoutIdsAndAfterMainClosed) {
  auto shown = send(R"(["T","B"])");
  app.system().user_close("main");
  app.settle();
  app.system().clear_journal();
  shown.callbacks.activated();
  app.settle();
  app.settle();
  // The page of the other window hears the click; the window task finds no `main`.
  std::vector<casement::runtime::mock::ReceivedEvent> probe;
  for (auto& e : app.system().events())
    if (e.window == "probe") probe.push_back(e);
  ASSERT_EQ(probe.size(), 1u);
  EXPECT_EQ(probe[0].name, "tessle:notification-clicked");
  EXPECT_EQ(probe[0].payload.dump(), R"({"conversationId":null,"messageId":null})");
  EXPECT_TRUE(app.system().journal().empty());
}

TEST_F(Toast, OnlyTheUsersDismissalIsNews) {
  using Reason = casement::plugins::notification::DismissalReason;
  auto shown = send(R"({"title":"T","body":"B","messageId":"m"})");
  app.settle();
  app.system().clear_journal();
  for (std::optional<Reason> reason : {std::optional<Reason>(Reason::TimedOut), std::optional(Reason::ByApplication),
                                       std::optional<Reason>()})
    shown.callbacks.dismissed(reason);
  app.settle();
  EXPECT_TRUE(app.events().empty());
  shown.callbacks.dismissed(Reason::ByUser);
  auto events = app.events(1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "tessle:notification-dismissed");
  EXPECT_EQ(events[0].payload.dump(), R"({"conversationId":null,"messageId":"m"})");
  app.settle();
  EXPECT_TRUE(app.system().journal().empty());  // nothing comes forward
}

TEST_F(Toast, PayloadIsSharedAndGoesWithTheLastCallback) {
  auto payload = std::make_shared<const TessleNotificationPayload>(TessleNotificationPayload{.title = "T", .body = "B"});
  std::weak_ptr<const TessleNotificationPayload> watch = payload;
  auto handle = std::make_shared<const casement::AppHandle>(app.handle());
  std::thread([handle, payload = std::move(payload),
               notifier = std::shared_ptr<casement::plugins::notification::Notifier>(toasts)]() mutable {
    tessle::host::show_toast(std::move(handle), std::move(payload), notifier);
  }).join();
  handle.reset();
  // The thread is gone; the notifier's callbacks still hold it.
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(watch.use_count(), 2);  // activated and dismissed, no copies
  toasts->forget();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
