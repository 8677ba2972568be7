#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "plugins/notification/bus_notifier.hpp"
#include "test_support/bus_listener.hpp"
#include "test_support/notification_server.hpp"
#include "test_support/private_bus.hpp"
#include "test_support/wait.hpp"

namespace {

using casement::platform::SessionBus;
using casement::plugins::notification::BusNotifier;
using casement::plugins::notification::Callbacks;
using casement::plugins::notification::DismissalReason;
using casement::plugins::notification::Notification;
using test_support::NotificationServer;

constexpr guint32 kExpired = 1, kByUser = 2, kByCall = 3;

Notification notification(std::string title, std::string body = "B") {
  return {.app_id = "org.example.notes", .app_name = "Notes", .title = std::move(title), .body = std::move(body)};
}

// What the notifications reported, in order: "{tag} activated" or
// "{tag} dismissed {reason}".
class Reports {
 public:
  // `held` goes with the callbacks, so a test sees when they are let go.
  Callbacks callbacks(const std::string& tag, std::shared_ptr<const int> held = nullptr) {
    return {[this, tag, held] { add(tag + " activated"); },
            [this, tag, held](std::optional<DismissalReason> reason) { add(tag + " dismissed " + name_of(reason)); }};
  }

  std::vector<std::string> wait_for(std::size_t n) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return reports_.size() >= n; });
    return reports_;
  }

 private:
  static std::string name_of(std::optional<DismissalReason> reason) {
    if (!reason) return "unnamed";
    switch (*reason) {
      case DismissalReason::ByUser: return "by-user";
      case DismissalReason::ByApplication: return "by-application";
      case DismissalReason::TimedOut: return "timed-out";
    }
    return "?";
  }

  void add(std::string report) {
    std::lock_guard lock(mutex_);
    reports_.push_back(std::move(report));
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> reports_;
};

void wait_expired(const std::weak_ptr<const int>& watch) {
  test_support::wait_until([&] { return watch.expired(); });
}

class BusNotifierTest : public ::testing::Test {
 protected:
  Reports reports;  // first: the callbacks report into it until the bus is gone
  test_support::PrivateBus bus;
  std::shared_ptr<SessionBus> session = std::make_shared<SessionBus>(bus.address());
  BusNotifier notifier{session};

  // Drops what the bus still holds, the callbacks among it.
  void TearDown() override { session->shutdown(); }

  void show(const Notification& n, std::shared_ptr<const int> held = nullptr) {
    auto shown = notifier.show(n, reports.callbacks(n.title, std::move(held)));
    ASSERT_TRUE(shown) << shown.error().message;
  }

  // Waits until the server's notifications are all held by the notifier.
  void wait_open(std::size_t n) {
    test_support::wait_until([&] { return notifier.open_count() == n; });
    ASSERT_EQ(notifier.open_count(), n);
  }

  std::map<std::string, guint32> ids_by_title(std::size_t n, NotificationServer& server) {
    std::map<std::string, guint32> id;
    for (const auto& r : server.wait_for(n)) id[r.summary] = r.id;
    return id;
  }
};

TEST_F(BusNotifierTest, TextsHintsAndEscaping) {
  NotificationServer server(bus.address());
  show(notification("S1 & Co", "T1 <1>: B & <b>x</b>"));
  show(notification("T3", "it's \"B\""));
  show(notification("T4", ""));
  auto got = server.wait_for(3);
  ASSERT_EQ(got.size(), 3u);
  // The summary is plain text; the body is markup to this server.
  std::vector<std::pair<std::string, std::string>> texts;
  for (const auto& n : got) texts.emplace_back(n.summary, n.body);
  EXPECT_EQ(texts, (std::vector<std::pair<std::string, std::string>>{
                       {"S1 & Co", "T1 &lt;1&gt;: B &amp; &lt;b&gt;x&lt;/b&gt;"},
                       {"T3", "it&apos;s &quot;B&quot;"},
                       {"T4", ""},
                   }));
  for (const auto& n : got) {
    EXPECT_EQ(n.app_name, "Notes");
    EXPECT_EQ(n.app_icon, "");
    EXPECT_EQ(n.actions, (std::vector<std::string>{"default", ""}));
    EXPECT_EQ(n.hints, (std::map<std::string, std::string>{{"desktop-entry", "'org.example.notes'"},
                                                           {"sound-name", "'message-new-instant'"}}));
    EXPECT_EQ(n.timeout, -1);
  }
  wait_open(3);
  for (const auto& n : got) server.close(n.id, kByCall);
  wait_open(0);
}

TEST_F(BusNotifierTest, PlainTextServerGetsTheTextAsItIs) {
  NotificationServer server(bus.address(), {.body_markup = false});
  show(notification("<S>", "a<b: c & d"));
  auto got = server.wait_for(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].summary, "<S>");
  EXPECT_EQ(got[0].body, "a<b: c & d");
  wait_open(1);
  server.close(got[0].id, kExpired);
  wait_open(0);
}

TEST_F(BusNotifierTest, NulAndBrokenUtf8AreMendedAndNothingIsCut) {
  NotificationServer server(bus.address(), {.body_markup = false});
  const std::string nul(1, '\0'), mended = "\xEF\xBF\xBD";  // U+FFFD
  const std::string long_text(200 * 1024, 'b');
  struct Case {
    std::string title, body, summary_seen, body_seen;
  };
  const std::vector<Case> cases = {
      {"A" + nul + "B", "S" + nul + long_text, "A" + mended + "B", "S" + mended + long_text},
      {nul, nul + nul, mended, mended + mended},
      {"\xff" + nul + "x", "ok\xc3", mended + mended + "x", "ok" + mended},
  };
  for (const auto& c : cases) show(notification(c.title, c.body));
  auto got = server.wait_for(cases.size());
  ASSERT_EQ(got.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(got[i].summary, cases[i].summary_seen) << i;
    EXPECT_EQ(got[i].body.size(), cases[i].body_seen.size()) << i;
    EXPECT_TRUE(got[i].body == cases[i].body_seen) << i;
  }
}

TEST_F(BusNotifierTest, ClickIsOneActivation) {
  NotificationServer server(bus.address());
  show(notification("T1"));
  show(notification("T2"));
  auto id = ids_by_title(2, server);
  ASSERT_EQ(id.size(), 2u);
  wait_open(2);
  server.click(id["T1"]);
  // Servers close a clicked notification "by the user": still only a click.
  server.close(id["T1"], kByUser);
  server.click(id["T2"]);
  server.close(id["T2"], kByUser);
  wait_open(0);
  // A round trip through the server orders what came before it.
  show(notification("T3"));
  server.wait_for(3);
  EXPECT_EQ(reports.wait_for(2), (std::vector<std::string>{"T1 activated", "T2 activated"}));
}

TEST_F(BusNotifierTest, EveryReasonForClosing) {
  NotificationServer server(bus.address());
  for (const char* name : {"dismissed", "expired", "closed", "other-action", "reason-4"}) show(notification(name));
  auto id = ids_by_title(5, server);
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
  EXPECT_EQ(reports.wait_for(5), (std::vector<std::string>{
                                     "dismissed dismissed by-user",
                                     "expired dismissed timed-out",
                                     "closed dismissed by-application",
                                     "reason-4 dismissed unnamed",
                                     "other-action dismissed timed-out",
                                 }));
}

TEST_F(BusNotifierTest, OnlyTheServerSpeaksForItsNotifications) {
  NotificationServer server(bus.address());
  show(notification("T"));
  auto got = server.wait_for(1);
  wait_open(1);
  test_support::BusListener other(bus.address(), "org.freedesktop.Notifications");
  other.emit("/org/freedesktop/Notifications", "ActionInvoked", g_variant_new("(us)", got[0].id, "default"));
  other.emit("/org/freedesktop/Notifications", "NotificationClosed", g_variant_new("(uu)", got[0].id, kByUser));
  show(notification("T"));
  wait_open(2);
  for (const auto& n : server.wait_for(2)) server.close(n.id, kExpired);
  wait_open(0);
  EXPECT_EQ(reports.wait_for(2), (std::vector<std::string>{"T dismissed timed-out", "T dismissed timed-out"}));
}

TEST_F(BusNotifierTest, NoServerIsAShowFailure) {
  auto shown = notifier.show(notification("T"), reports.callbacks("T"));
  ASSERT_FALSE(shown);
  EXPECT_NE(shown.error().message.find("org.freedesktop.Notifications"), std::string::npos) << shown.error().message;
  EXPECT_EQ(notifier.open_count(), 0u);
}

TEST_F(BusNotifierTest, ServerThatGoesAwayLetsGoOfItsNotifications) {
  auto held = std::make_shared<const int>(0);
  std::weak_ptr<const int> watch = held;
  {
    NotificationServer server(bus.address());
    show(notification("gone"), std::move(held));
    server.wait_for(1);
    wait_open(1);
  }
  wait_open(0);
  wait_expired(watch);
  EXPECT_TRUE(watch.expired());
  // A new server takes the next one.
  NotificationServer again(bus.address());
  show(notification("next"));
  auto got = again.wait_for(1);
  ASSERT_EQ(got.size(), 1u);
  wait_open(1);
  again.click(got[0].id);
  EXPECT_EQ(reports.wait_for(1), (std::vector<std::string>{"next activated"}));
  wait_open(0);
}

TEST_F(BusNotifierTest, TenAtOnceFromTenThreads) {
  NotificationServer server(bus.address());
  std::vector<std::thread> threads;
  for (int i = 0; i < 10; ++i) threads.emplace_back([this, i] { show(notification("T" + std::to_string(i))); });
  for (auto& t : threads) t.join();
  auto got = server.wait_for(10);
  ASSERT_EQ(got.size(), 10u);
  wait_open(10);
  // Each one its own outcome: click, dismissal or expiry by its number.
  std::set<std::string> expected;
  for (const auto& n : got) {
    int i = std::stoi(n.summary.substr(1));
    if (i % 3 == 0) {
      server.click(n.id);
      expected.insert(n.summary + " activated");
    } else if (i % 3 == 1) {
      server.close(n.id, kByUser);
      expected.insert(n.summary + " dismissed by-user");
    } else {
      server.close(n.id, kExpired);
      expected.insert(n.summary + " dismissed timed-out");
    }
  }
  wait_open(0);
  auto seen = reports.wait_for(10);
  EXPECT_EQ(seen.size(), 10u);
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()), expected);
}

TEST_F(BusNotifierTest, CallbacksGoWhenTheNotificationCloses) {
  NotificationServer server(bus.address());
  std::vector<std::weak_ptr<const int>> watched;
  for (int i = 0; i < 3; ++i) {
    auto held = std::make_shared<const int>(i);
    watched.push_back(held);
    show(notification("T"), std::move(held));
  }
  auto got = server.wait_for(3);
  for (auto& w : watched) EXPECT_FALSE(w.expired());
  server.close(got[0].id, kExpired);
  server.click(got[1].id);
  wait_expired(watched[0]);
  wait_expired(watched[1]);
  EXPECT_TRUE(watched[0].expired());
  EXPECT_TRUE(watched[1].expired());
  EXPECT_FALSE(watched[2].expired());
  // Stopping the bus lets go of what it still held.
  session->shutdown();
  EXPECT_TRUE(watched[2].expired());
  auto late = notifier.show(notification("T"), {});
  EXPECT_FALSE(late);
}

TEST(BusNotifierNoBus, IsAShowFailure) {
  BusNotifier notifier(std::make_shared<SessionBus>("unix:path=/nonexistent/tessle-test-bus"));
  auto shown = notifier.show(notification("T"), {});
  ASSERT_FALSE(shown);
  EXPECT_FALSE(shown.error().message.empty());
}

}  // namespace
