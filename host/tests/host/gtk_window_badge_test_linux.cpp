#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "main/linux/gtk_window.hpp"
#include "main/linux/linux_badge.hpp"
#include "test_support/host_app.hpp"

// A real GTK window: these run when there is a display (the test command
// runs them once more under a virtual one) and skip otherwise.

namespace {

using namespace tessle::host;

class GtkWindowBadge : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  }
  void TearDown() override {
    if (window) gtk_widget_destroy(window);
    session->shutdown();
  }

  static std::vector<int> pixel(GdkPixbuf* pixbuf, int x, int y) {
    const guchar* p = gdk_pixbuf_read_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf) +
                      x * gdk_pixbuf_get_n_channels(pixbuf);
    return {p[0], p[1], p[2], p[3]};
  }

  GtkWidget* window = nullptr;
  std::vector<std::uint8_t> green = [] {
    std::vector<std::uint8_t> v(48 * 48 * 4);
    for (std::size_t i = 0; i < v.size(); i += 4) v[i + 1] = 200, v[i + 3] = 255;
    return v;
  }();
  // No bus here: the launcher count goes nowhere.
  std::shared_ptr<casement::platform::SessionBus> session =
      std::make_shared<casement::platform::SessionBus>("unix:path=/nonexistent/tessle-test-bus");
  linux_desktop::LinuxBadge badge{session};
};

TEST_F(GtkWindowBadge, HandlesAreComparedNotRead) {
  EXPECT_EQ(linux_desktop::find_gtk_window(window), GTK_WINDOW(window));
  int not_a_window = 0;
  EXPECT_EQ(linux_desktop::find_gtk_window(&not_a_window), nullptr);
  EXPECT_EQ(linux_desktop::find_gtk_window(nullptr), nullptr);
}

TEST_F(GtkWindowBadge, OverlayOnTheWindowIconAndBack) {
  test_support::HostApp app({nullptr, nullptr}, [&](casement::Context& c) {
    c.defaultWindowIcon = casement::RgbaImage{green, 48, 48};
  });
  auto icon = badge.draw_badge_icon(3);
  ASSERT_TRUE(icon);
  ASSERT_TRUE(badge.set_overlay_icon(app.handle(), window, icon->get()));
  GdkPixbuf* shown = gtk_window_get_icon(GTK_WINDOW(window));
  ASSERT_TRUE(shown);
  EXPECT_EQ(gdk_pixbuf_get_width(shown), 32);
  EXPECT_EQ(pixel(shown, 2, 2), (std::vector<int>{0, 200, 0, 255}));
  EXPECT_EQ(pixel(shown, 24, 19), (std::vector<int>{kDiscRed, kDiscGreen, kDiscBlue, 255}));
  icon->reset();  // the window keeps its own copy
  EXPECT_EQ(pixel(gtk_window_get_icon(GTK_WINDOW(window)), 24, 19), (std::vector<int>{kDiscRed, kDiscGreen, kDiscBlue, 255}));

  ASSERT_TRUE(badge.set_overlay_icon(app.handle(), window, nullptr));
  shown = gtk_window_get_icon(GTK_WINDOW(window));
  ASSERT_TRUE(shown);
  EXPECT_EQ(gdk_pixbuf_get_width(shown), 48);
  EXPECT_EQ(pixel(shown, 40, 40), (std::vector<int>{0, 200, 0, 255}));
}

TEST_F(GtkWindowBadge, WithoutADefaultIconRemovalLeavesNone) {
  test_support::HostApp app({nullptr, nullptr}, [](casement::Context& c) { c.defaultWindowIcon.reset(); });
  auto icon = badge.draw_badge_icon(12);
  ASSERT_TRUE(icon);
  ASSERT_TRUE(badge.set_overlay_icon(app.handle(), window, icon->get()));
  GdkPixbuf* shown = gtk_window_get_icon(GTK_WINDOW(window));
  ASSERT_TRUE(shown);
  EXPECT_EQ(pixel(shown, 2, 2), (std::vector<int>{0, 0, 0, 0}));
  ASSERT_TRUE(badge.set_overlay_icon(app.handle(), window, nullptr));
  EXPECT_EQ(gtk_window_get_icon(GTK_WINDOW(window)), nullptr);
}

TEST_F(GtkWindowBadge, FlashUntilFocused) {
  gtk_widget_show(window);
  badge.flash(window);
  EXPECT_TRUE(gtk_window_get_urgency_hint(GTK_WINDOW(window)));
  badge.flash(window);  // a second flash hooks nothing more

  GdkEvent* focus = gdk_event_new(GDK_FOCUS_CHANGE);
  focus->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  focus->focus_change.in = TRUE;
  gtk_widget_send_focus_change(window, focus);
  gdk_event_free(focus);
  EXPECT_FALSE(gtk_window_get_urgency_hint(GTK_WINDOW(window)));

  // A window that has the focus is not flashed.
  ASSERT_TRUE(gtk_window_is_active(GTK_WINDOW(window)));
  badge.flash(window);
  EXPECT_FALSE(gtk_window_get_urgency_hint(GTK_WINDOW(window)));
}

}  // namespace
