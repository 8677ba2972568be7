#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "main/linux/desktop_notifications.hpp"
#include "test_support/bus_listener.hpp"
#include "test_support/host_app.hpp"
#include "test_support/notification_server.hpp"
#include "test_support/private_bus.hpp"

namespace {

using casement::Json;
using test_support::NotificationServer;
using tessle::host::linux_desktop::DesktopNotifications;
using tessle::host::linux_desktop::SessionBus;

constexpr guint32 kExpired = 1, kByUser = 2, kByCall = 3;

class DesktopNotificationsTest : public ::testing::Test {
 protected:
  test_support::PrivateBus bus;
  std::shared_ptr<SessionBus> session = std::make_shared<SessionBus>(bus.address());
  std::shared_ptr<DesktopNotifications> notifications = std::make_shared<DesktopNotifications>(session);
  test_support::HostApp app{{nullptr, notifications}};

  void TearDown() override {
    app.stop();
    // Drops what the bus still holds, the app handle among it.
    session->shutdown();
  }

  void send(const Json& payload) {
    auto r = app.call("send_native_notification", Json{{"payload", payload}});
    ASSERT_TRUE(r.ok) << test_support::text_of(r);
    ASSERT_EQ(std::get<Json>(r.value), Json(nullptr));
  }

  // Waits until the server's notifications are all held by the service.
  void wait_open(std::size_t n) {
    for (int i = 0; i < 2000 && notifications->open_count() != n; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(notifications->open_count(), n);
  }

  std::vector<std::string> window_steps() {
    std::vector<std::string> steps;
    for (auto& j : app.system().journal())
      if (j.rfind("main:", 0) == 0) steps.push_back(j);
    return steps;
  }
};

TEST_F(DesktopNotificationsTest, LinesHintsAndEscaping) {
  NotificationServer server(bus.address());
  send({{"title", "T1 <1>"}, {"body", "B & <b>x</b>"}, {"subtitle", "S1 & Co"}});
  send({{"title", "T2"}, {"body", ""}, {"subtitle", "S2"}});
  send({{"title", "T3"}, {"body", "it's \"B\""}});
  send({{"title", "T4"}, {"body", ""}});
  auto got = server.wait_for(4);
  ASSERT_EQ(got.size(), 4u);
  // Each toast has a thread of its own: they reach the server in any order.
  std::map<std::string, std::string> body_by_summary;
  for (const auto& n : got) body_by_summary[n.summary] = n.body;
  // The summary is plain text; the body is markup to this server.
  EXPECT_EQ(body_by_summary, (std::map<std::string, std::string>{
                                 {"S1 & Co", "T1 &lt;1&gt;: B &amp; &lt;b&gt;x&lt;/b&gt;"},
                                 {"S2", "T2"},
                                 {"T3", "it&apos;s &quot;B&quot;"},
                                 {"T4", ""},
                             }));
  for (const auto& n : got) {
    EXPECT_EQ(n.app_name, "Tessle");
    EXPECT_EQ(n.app_icon, "");
    EXPECT_EQ(n.actions, (std::vector<std::string>{"default", ""}));
    EXPECT_EQ(n.hints, (std::map<std::string, std::string>{{"desktop-entry", "'com.corvantel.tessle'"},
                                                           {"sound-name", "'message-new-instant'"}}));
    EXPECT_EQ(n.timeout, -1);
  }
  wait_open(4);
  for (const auto& n : got) server.close(n.id, kByCall);
  wait_open(0);
}

TEST_F(DesktopNotificationsTest, PlainTextServerGetsTheTextAsItIs) {
  NotificationServer server(bus.address(), {.body_markup = false});
  send({{"title", "a<b"}, {"body", "c & d"}, {"subtitle", "<S>"}});
  auto got = server.wait_for(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].summary, "<S>");
  EXPECT_EQ(got[0].body, "a<b: c & d");
  wait_open(1);
  server.close(got[0].id, kExpired);
  wait_open(0);
}

TEST_F(DesktopNotificationsTest, ClickIsOneEventAndBringsMainForward) {
  NotificationServer server(bus.address());
  send({{"title", "T1"}, {"body", "B"}, {"conversationId", "c1"}, {"messageId", "m1"}});
  send(Json::array({"T2", "B2"}));
  std::map<std::string, guint32> id;
  for (const auto& n : server.wait_for(2)) id[n.summary] = n.id;
  ASSERT_EQ(id.size(), 2u);
  wait_open(2);
  app.system().user_minimize("main");
  app.settle();
  app.system().clear_journal();

  server.click(id["T1"]);
  // Servers close a clicked notification "by the user": still only a click.
  server.close(id["T1"], kByUser);
  auto events = app.events(1);
  server.click(id["T2"]);
  server.close(id["T2"], kByUser);
  events = app.events(2);
  wait_open(0);
  app.settle();
  ASSERT_EQ(app.events().size(), 2u);
  EXPECT_EQ(events[0].name, "tessle:notification-clicked");
  EXPECT_EQ(events[0].payload.dump(), R"({"conversationId":"c1","messageId":"m1"})");
  EXPECT_EQ(events[1].name, "tessle:notification-clicked");
  EXPECT_EQ(events[1].payload.dump(), R"({"conversationId":null,"messageId":null})");
  auto steps = window_steps();
  ASSERT_GE(steps.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + 3),
            (std::vector<std::string>{"main:show", "main:unminimize", "main:set_focus"}));
  EXPECT_FALSE(app.system().window("main")->minimized);
}

TEST_F(DesktopNotificationsTest, DismissalExpiryAndClosing) {
  NotificationServer server(bus.address());
  for (const char* name : {"dismissed", "expired", "closed", "other-action", "reason-4"})
    send({{"title", name}, {"body", "B"}, {"messageId", name}});
  std::map<std::string, guint32> id;
  for (const auto& n : server.wait_for(5)) id[n.summary] = n.id;
  ASSERT_EQ(id.size(), 5u);
  wait_open(5);
  server.close(id["dismissed"], kByUser);
  server.close(id["expired"], kExpired);
  server.close(id["closed"], kByCall);
  server.invoke_action(id["other-action"], "reply");  // none of ours: not a click
  server.close(id["reason-4"], 4);
  wait_open(1);
  server.close(id["other-action"], kExpired);
  wait_open(0);
  app.settle();
  auto events = app.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "tessle:notification-dismissed");
  EXPECT_EQ(events[0].payload.dump(), R"({"conversationId":null,"messageId":"dismissed"})");
  EXPECT_TRUE(window_steps().empty());
}

TEST_F(DesktopNotificationsTest, OnlyTheServerSpeaksForItsNotifications) {
  NotificationServer server(bus.address());
  send({{"title", "T"}, {"body", "B"}});
  auto got = server.wait_for(1);
  wait_open(1);
  test_support::BusListener other(bus.address(), "org.freedesktop.Notifications");
  other.emit("/org/freedesktop/Notifications", "ActionInvoked", g_variant_new("(us)", got[0].id, "default"));
  other.emit("/org/freedesktop/Notifications", "NotificationClosed", g_variant_new("(uu)", got[0].id, kByUser));
  // A round trip through the server orders what came before it.
  send({{"title", "T"}, {"body", "B"}});
  server.wait_for(2);
  wait_open(2);
  app.settle();
  EXPECT_TRUE(app.events().empty());
  for (const auto& n : server.wait_for(2)) server.close(n.id, kExpired);
  wait_open(0);
}

TEST_F(DesktopNotificationsTest, NoServerIsAnErrorEvent) {
  send({{"title", "T"}, {"body", "B"}});
  auto events = app.events(1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "tessle:notification-error");
  ASSERT_TRUE(events[0].payload.is_string());
  EXPECT_NE(events[0].payload.get<std::string>().find("org.freedesktop.Notifications"), std::string::npos)
      << events[0].payload;
  app.settle();
  EXPECT_EQ(app.events().size(), 1u);
  EXPECT_EQ(notifications->open_count(), 0u);
}

TEST_F(DesktopNotificationsTest, ServerThatGoesAwayLetsGoOfItsNotifications) {
  {
    NotificationServer server(bus.address());
    send({{"title", "T"}, {"body", "B"}});
    server.wait_for(1);
    wait_open(1);
  }
  wait_open(0);
  app.settle();
  EXPECT_TRUE(app.events().empty());
  // A new server takes the next one.
  NotificationServer again(bus.address());
  send({{"title", "T"}, {"body", "B"}, {"conversationId", "c"}});
  auto got = again.wait_for(1);
  ASSERT_EQ(got.size(), 1u);
  wait_open(1);
  again.click(got[0].id);
  auto events = app.events(1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].payload.dump(), R"({"conversationId":"c","messageId":null})");
  wait_open(0);
}

TEST_F(DesktopNotificationsTest, TenAtOnceFromTenThreads) {
  NotificationServer server(bus.address());
  std::vector<std::thread> threads;
  for (int i = 0; i < 10; ++i)
    threads.emplace_back([this, i] {
      send({{"title", "T" + std::to_string(i)}, {"body", "B"}, {"conversationId", "c" + std::to_string(i)}});
    });
  for (auto& t : threads) t.join();
  auto got = server.wait_for(10);
  ASSERT_EQ(got.size(), 10u);
  wait_open(10);
  // Each one its own outcome: click, dismissal or expiry by its number.
  std::set<std::string> clicked, dismissed;
  for (const auto& n : got) {
    int i = std::stoi(n.summary.substr(1));
    std::string conversation = "c" + std::to_string(i);
    if (i % 3 == 0) {
      server.click(n.id);
      clicked.insert(conversation);
    } else if (i % 3 == 1) {
      server.close(n.id, kByUser);
      dismissed.insert(conversation);
    } else {
      server.close(n.id, kExpired);
    }
  }
  wait_open(0);
  auto events = app.events(clicked.size() + dismissed.size());
  app.settle();
  events = app.events();
  std::set<std::string> seen_clicked, seen_dismissed;
  for (const auto& e : events) {
    auto conversation = e.payload["conversationId"].get<std::string>();
    if (e.name == "tessle:notification-clicked") EXPECT_TRUE(seen_clicked.insert(conversation).second);
    else if (e.name == "tessle:notification-dismissed") EXPECT_TRUE(seen_dismissed.insert(conversation).second);
    else ADD_FAILURE() << e.name;
  }
  EXPECT_EQ(seen_clicked, clicked);
  EXPECT_EQ(seen_dismissed, dismissed);
}

TEST(DesktopNotificationsRelease, PayloadGoesWhenTheNotificationCloses) {
  test_support::PrivateBus bus;
  NotificationServer server(bus.address());
  auto session = std::make_shared<SessionBus>(bus.address());
  DesktopNotifications notifications(session);
  test_support::HostApp app{{nullptr, nullptr}};
  auto handle = std::make_shared<const casement::AppHandle>(app.handle());

  std::vector<std::weak_ptr<const tessle::host::TessleNotificationPayload>> watched;
  for (int i = 0; i < 3; ++i) {
    auto payload = std::make_shared<const tessle::host::TessleNotificationPayload>(
        tessle::host::TessleNotificationPayload{.title = "T", .body = "B"});
    watched.push_back(payload);
    auto shown = notifications.show({"id", "name", {"T", "B"}},
                                    std::make_shared<const tessle::host::ActivatedCallback>(payload, handle),
                                    std::make_shared<const tessle::host::DismissedCallback>(payload, handle));
    ASSERT_TRUE(shown) << shown.error().message;
  }
  auto got = server.wait_for(3);
  for (auto& w : watched) EXPECT_FALSE(w.expired());
  server.close(got[0].id, kExpired);
  server.click(got[1].id);
  for (int i = 0; i < 2000 && !(watched[0].expired() && watched[1].expired()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(watched[0].expired());
  EXPECT_TRUE(watched[1].expired());
  EXPECT_FALSE(watched[2].expired());
  // Stopping the bus lets go of what it still held.
  session->shutdown();
  EXPECT_TRUE(watched[2].expired());
  auto late = notifications.show({"id", "name", {"T", "B"}}, nullptr, nullptr);
  EXPECT_FALSE(late);
  app.settle();
}

TEST(DesktopNotificationsNoBus, IsAShowFailure) {
  auto session = std::make_shared<SessionBus>("unix:path=/nonexistent/tessle-test-bus");
  DesktopNotifications notifications(session);
  auto shown = notifications.show({"id", "name", {"T", "B"}}, nullptr, nullptr);
  ASSERT_FALSE(shown);
  EXPECT_FALSE(shown.error().message.empty());
}

}  // namespace
