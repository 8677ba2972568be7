// The page's notification commands in the product: shown through the same
// notifier as the host's own toasts; what desktop systems lack is refused
// with a text that says so.

#include <gtest/gtest.h>

#include "casement/plugins/notification.hpp"
#include "test_support/fake_platform.hpp"
#include "test_support/host_app.hpp"

using casement::Json;
using test_support::text_of;
namespace notification = casement::plugins::notification;

TEST(NotificationCommands, NotifyShowsThroughTheHostsNotifier) {
  auto notifier = std::make_shared<test_support::FakeNotifier>();
  test_support::HostApp app({std::make_shared<test_support::FakeBadge>(), notifier});
  for (const char* command : {"notify", "show"}) {
    auto r = app.call(std::string("plugin:notification|") + command,
                      {{"options", {{"title", "Hello"}, {"body", std::string("B\xC3\xBCro")}}}});
    EXPECT_TRUE(r.ok) << text_of(r);
  }
  auto shown = notifier->wait_shown(2);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].notification.title, "Hello");
  EXPECT_EQ(shown[0].notification.body, "B\xC3\xBCro");
  EXPECT_EQ(shown[0].notification.app_id, app.handle().config().identifier);
  EXPECT_EQ(shown[0].notification.app_name, "Tessle");

  notifier->error = "the notification service is not running";
  auto failed = app.call("plugin:notification|notify", {{"options", {{"title", "x"}}}});
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(text_of(failed), notifier->error);
  auto bad = app.call("plugin:notification|notify", {{"options", "x"}});
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(text_of(bad), "invalid args `options` for command `notify`: invalid type: string \"x\", expected a map");
}

TEST(NotificationCommands, PermissionIsGrantedAndWhatDesktopsLackIsSaid) {
  test_support::HostApp app({std::make_shared<test_support::FakeBadge>(), std::make_shared<test_support::FakeNotifier>()});
  EXPECT_EQ(std::get<Json>(app.call("plugin:notification|is_permission_granted").value), true);
  for (const char* command : {"request_permission", "permission_state", "check_permissions"})
    EXPECT_EQ(std::get<Json>(app.call(std::string("plugin:notification|") + command).value), "granted");
  for (const char* command : {"batch", "cancel", "create_channel", "delete_channel", "get_pending", "list_channels",
                              "register_action_types", "register_listener"}) {
    auto r = app.call(std::string("plugin:notification|") + command);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(text_of(r), notification::mobile_only_text(command));
  }
  for (const char* command : {"get_active", "remove_active"}) {
    auto r = app.call(std::string("plugin:notification|") + command);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(text_of(r), notification::not_listable_text(command));
  }
}
