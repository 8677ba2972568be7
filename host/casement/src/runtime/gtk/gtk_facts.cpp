#include "runtime/gtk/gtk_facts.hpp"

#include <cstring>

namespace casement::runtime::gtk {

namespace {

ScreenRect physical(const GdkRectangle& r, int scale) {
  return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
}

MonitorInfo monitor_info(GdkMonitor* monitor) {
  MonitorInfo info;
  const char* model = gdk_monitor_get_model(monitor);
  info.name = model ? model : "";
  int scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle area, work;
  gdk_monitor_get_geometry(monitor, &area);
  gdk_monitor_get_workarea(monitor, &work);
  info.area = physical(area, scale);
  info.work_area = physical(work, scale);
  info.scale_factor = scale;
  return info;
}

// The theme GTK draws with: the dark variant asked for, or a theme whose
// name says it is dark.
bool dark_theme(GtkWidget* widget) {
  GtkSettings* settings = gtk_widget_get_settings(widget);
  gboolean prefer_dark = FALSE;
  gchar* theme = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &theme, nullptr);
  bool dark = prefer_dark || (theme && std::strstr(theme, "-dark"));
  g_free(theme);
  return dark;
}

}  // namespace

WindowFacts window_facts(GtkWindow* window) {
  GtkWidget* widget = GTK_WIDGET(window);
  WindowFacts f;
  const int scale = gtk_widget_get_scale_factor(widget);
  f.scale_factor = scale;
  int width = 0, height = 0;
  gtk_window_get_size(window, &width, &height);
  f.inner = {0, 0, width * scale, height * scale};
  f.outer = f.inner;
  GdkWindow* gdk = gtk_widget_get_window(widget);
  if (gdk) {
    int x = 0, y = 0;
    gdk_window_get_origin(gdk, &x, &y);
    f.inner.x = x * scale;
    f.inner.y = y * scale;
    GdkRectangle frame;
    gdk_window_get_frame_extents(gdk, &frame);
    f.outer = physical(frame, scale);
    GdkWindowState state = gdk_window_get_state(gdk);
    f.fullscreen = (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    f.always_on_top = (state & GDK_WINDOW_STATE_ABOVE) != 0;
    if (GdkMonitor* monitor = gdk_display_get_monitor_at_window(gtk_widget_get_display(widget), gdk))
      f.monitor = monitor_info(monitor);
  }
  f.decorated = gtk_window_get_decorated(window);
  f.resizable = gtk_window_get_resizable(window);
  f.maximizable = f.resizable;
  f.closable = gtk_window_get_deletable(window);
  f.enabled = gtk_widget_get_sensitive(widget);
  f.dark = dark_theme(widget);
  return f;
}

ScreenFacts screen_facts(GtkWindow* window) {
  ScreenFacts s;
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    if (monitor == primary) s.primary = s.monitors.size();
    s.monitors.push_back(monitor_info(monitor));
  }
  // X11 may name no primary monitor: the first one stands for it.
  if (!s.primary && !s.monitors.empty()) s.primary = 0;
  if (GdkSeat* seat = gdk_display_get_default_seat(display))
    if (GdkDevice* pointer = gdk_seat_get_pointer(seat)) {
      int x = 0, y = 0;
      gdk_device_get_position(pointer, nullptr, &x, &y);
      int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
      s.cursor_x = x * scale;
      s.cursor_y = y * scale;
    }
  return s;
}

}  // namespace casement::runtime::gtk
