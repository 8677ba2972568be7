#include <gtest/gtest.h>

#include "main/badge.hpp"
#include "main/badge_pixels.hpp"
#include "test_support/fake_platform.hpp"
#include "test_support/host_app.hpp"

namespace {

using casement::Json;
using test_support::text_of;

TEST(BadgeTexts, TitleAndBadgeText) {
  EXPECT_EQ(tessle::host::badge_title(std::nullopt), "Tessle Chat");
  EXPECT_EQ(tessle::host::badge_title(0), "(0) Tessle Chat");
  EXPECT_EQ(tessle::host::badge_title(9), "(9) Tessle Chat");
  EXPECT_EQ(tessle::host::badge_title(10), "(10) Tessle Chat");
  EXPECT_EQ(tessle::host::badge_title(4294967295u), "(4294967295) Tessle Chat");
  for (unsigned n = 0; n <= 9; ++n) EXPECT_EQ(tessle::host::badge_text(n), std::to_string(n));
  EXPECT_EQ(tessle::host::badge_text(10), "9+");
  EXPECT_EQ(tessle::host::badge_text(4294967295u), "9+");
}

TEST(BadgePixels, RgbaRowsFromTheTopAndTheAlphaRule) {
  tessle::host::BadgePixels image;
  image.at(1, 0)[0] = 10;  // red of the top row's second pixel
  image.at(0, 15)[2] = 1;  // blue of the bottom row's first pixel
  tessle::host::apply_alpha_rule(image);
  decltype(image.rgba) expected{};
  expected[4] = 10, expected[7] = 255;
  expected[15 * 64 + 2] = 1, expected[15 * 64 + 3] = 255;
  EXPECT_EQ(image.rgba, expected);
  auto view = image.image();
  EXPECT_EQ(view.rgba.data(), image.rgba.data());
  EXPECT_EQ(view.width, 16u);
  EXPECT_EQ(view.height, 16u);
}

class Badge : public ::testing::Test {
 protected:
  std::shared_ptr<test_support::FakeBadge> badge = std::make_shared<test_support::FakeBadge>();

  static test_support::HostApp::ContextTweak with_second_window() {
    return [](casement::Context& c) {
      casement::WindowSettings probe;
      probe.label = "probe";
      probe.visible = false;
      probe.focus = false;
      c.config.windows.push_back(probe);
    };
  }

  static void expect_one_warning(const test_support::HostApp& app, const std::string& message) {
    auto lines = app.logged();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, casement::log::Level::Warn);
    EXPECT_EQ(lines[0].target, "Tessle");
    EXPECT_EQ(lines[0].message, message);
  }

  casement::InvokeResponse set(test_support::HostApp& app, Json args, const std::string& window = "main") {
    return app.call("set_taskbar_badge", std::move(args), window);
  }
};

TEST_F(Badge, WithACountDrawsOverlaysThenFlashes) {
  test_support::HostApp app({badge, nullptr});
  for (std::uint32_t count : {0u, 9u, 10u, 4294967295u}) {
    badge->clear();
    auto r = set(app, {{"count", count}});
    EXPECT_TRUE(r.ok) << text_of(r);
    EXPECT_EQ(app.system().window("main")->title, tessle::host::badge_title(count));
    auto n = std::to_string(count);
    // The icon goes once the taskbar has its copy, and before the flash.
    EXPECT_EQ(badge->calls(), (std::vector<std::string>{"draw " + n, "overlay " + n, "destroy " + n, "flash"}));
  }
  EXPECT_TRUE(app.logged().empty());
}

TEST_F(Badge, WithoutACountRemovesTheOverlayAndDoesNotFlash) {
  test_support::HostApp app({badge, nullptr});
  (void)set(app, {{"count", 3}});
  badge->clear();
  for (int i = 0; i < 2; ++i) {
    auto r = set(app, Json::object());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(app.system().window("main")->title, "Tessle Chat");
  }
  EXPECT_EQ(badge->calls(), (std::vector<std::string>{"overlay none", "overlay none"}));
  // A failed removal says nothing and changes no answer.
  badge->overlay_error = "no taskbar";
  EXPECT_TRUE(set(app, Json::object()).ok);
  EXPECT_TRUE(app.logged().empty());
}

TEST_F(Badge, DrawingFailureIsOneWarningAndNoFlash) {
  test_support::HostApp app({badge, nullptr});
  badge->draw_error = "Failed to create DIB section";
  auto r = set(app, {{"count", 5}});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(std::get<Json>(r.value), Json(nullptr));
  EXPECT_EQ(app.system().window("main")->title, "(5) Tessle Chat");
  EXPECT_EQ(badge->calls(), (std::vector<std::string>{"draw 5"}));
  expect_one_warning(app, "Failed to create badge icon: Failed to create DIB section");
}

TEST_F(Badge, OverlayFailureIsOneWarningAndStillFlashes) {
  test_support::HostApp app({badge, nullptr});
  badge->overlay_error = "Failed to set overlay icon: -2147467259";
  EXPECT_TRUE(set(app, {{"count", 12}}).ok);
  EXPECT_EQ(badge->calls(), (std::vector<std::string>{"draw 12", "overlay 12", "destroy 12", "flash"}));
  expect_one_warning(app, "Failed to set overlay icon: Failed to set overlay icon: -2147467259");
}

TEST_F(Badge, WithoutWindowMain) {
  test_support::HostApp app({badge, nullptr}, with_second_window());
  app.system().user_close("main");
  app.settle();
  ASSERT_FALSE(app.system().window("main"));
  // The page of the other window still calls; nothing is touched.
  for (Json args : {Json{{"count", 2}}, Json::object()}) {
    auto r = set(app, args, "probe");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(text_of(r), "window not found");
  }
  EXPECT_TRUE(badge->calls().empty());
}

TEST_F(Badge, WithoutANativeHandle) {
  test_support::HostApp app({badge, nullptr});
  app.system().set_realized("main", false);
  auto r = set(app, {{"count", 2}});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(text_of(r), "the underlying handle is not available");
  EXPECT_EQ(app.system().window("main")->title, "Tessle");
  EXPECT_TRUE(badge->calls().empty());
}

}  // namespace
