#include <gtest/gtest.h>

#include <set>

#include "main/linux/badge_drawing.hpp"
#include "main/linux/badged_icon.hpp"
#include "main/linux/launcher_entry.hpp"
#include "main/linux/linux_badge.hpp"
#include "test_support/badge_image.hpp"
#include "test_support/bus_listener.hpp"
#include "test_support/host_app.hpp"
#include "test_support/private_bus.hpp"

namespace {

using tessle::host::BadgePixels;
using namespace tessle::host;

TEST(LinuxBadgeDrawing, DiscDigitsAndTransparentRing) {
  std::set<decltype(BadgePixels::rgba)> distinct;
  for (std::uint32_t count : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 4294967295u}) {
    auto drawn = linux_desktop::draw_badge_pixels(count);
    ASSERT_TRUE(drawn) << drawn.error().message;
    test_support::expect_badge_image(*drawn, count);
    distinct.insert(drawn->rgba);
  }
  // "0".."9" and "9+" each look different; 10 and 4294967295 are both "9+".
  EXPECT_EQ(distinct.size(), 11u);
}

TEST(LinuxBadgeIcon, BadgeOverTheLowerRightOfTheWindowIcon) {
  std::vector<std::uint8_t> blue(64 * 64 * 4);
  for (std::size_t i = 0; i < blue.size(); i += 4) blue[i + 2] = 255, blue[i + 3] = 255;
  auto badge = linux_desktop::draw_badge_pixels(3);
  ASSERT_TRUE(badge);
  auto pixel = [](const linux_desktop::RgbaIcon& icon, int x, int y) {
    const auto* p = &icon.rgba[(y * icon.width + x) * 4];
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };

  auto icon = linux_desktop::compose_badged_icon(casement::RgbaImage{blue, 64, 64}, *badge);
  ASSERT_TRUE(icon) << icon.error().message;
  EXPECT_EQ(icon->width, 32);
  EXPECT_EQ(icon->height, 32);
  EXPECT_EQ(pixel(*icon, 0, 0), (std::vector<int>{0, 0, 255, 255}));
  EXPECT_EQ(pixel(*icon, 15, 15), (std::vector<int>{0, 0, 255, 255}));
  // The badge's transparent corner shows the icon; its disc covers it.
  EXPECT_EQ(pixel(*icon, 16, 16), (std::vector<int>{0, 0, 255, 255}));
  EXPECT_EQ(pixel(*icon, 16 + 8, 16 + 3), (std::vector<int>{kDiscRed, kDiscGreen, kDiscBlue, 255}));

  auto bare = linux_desktop::compose_badged_icon(std::nullopt, *badge);
  ASSERT_TRUE(bare);
  EXPECT_EQ(pixel(*bare, 0, 0), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(pixel(*bare, 16 + 8, 16 + 3), (std::vector<int>{kDiscRed, kDiscGreen, kDiscBlue, 255}));
}

TEST(LinuxLauncherCount, SentOnTheSessionBus) {
  test_support::PrivateBus bus;
  test_support::BusListener dock(bus.address(), linux_desktop::kLauncherEntryInterface);
  auto session = std::make_shared<casement::platform::SessionBus>(bus.address());
  {
    test_support::HostApp app({std::make_shared<linux_desktop::LinuxBadge>(session), nullptr});
    // On the display-less runtime there is no GTK window: only the count goes out.
    EXPECT_TRUE(app.call("set_taskbar_badge", {{"count", 12}}).ok);
    EXPECT_TRUE(app.call("set_taskbar_badge", {{"count", 4294967295u}}).ok);
    EXPECT_TRUE(app.call("set_taskbar_badge", casement::Json::object()).ok);
    EXPECT_EQ(app.system().window("main")->title, "Tessle Chat");
  }
  auto signals = dock.wait_for(3);
  session->shutdown();
  ASSERT_EQ(signals.size(), 3u);
  const std::string uri = "'application://com.corvantel.tessle.desktop'";
  EXPECT_EQ(signals[0].member, "Update");
  EXPECT_EQ(signals[0].path, "/com/corvantel/tessle");
  EXPECT_EQ(signals[0].parameters, "(" + uri + ", {'count': <int64 12>, 'count-visible': <true>})");
  EXPECT_EQ(signals[1].parameters, "(" + uri + ", {'count': <int64 4294967295>, 'count-visible': <true>})");
  EXPECT_EQ(signals[2].parameters, "(" + uri + ", {'count': <int64 0>, 'count-visible': <false>})");
}

}  // namespace
