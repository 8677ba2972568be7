#include "main/linux/gtk_window.hpp"

#include <memory>
#include <vector>

#include "main/linux/glib_ptr.hpp"

namespace tessle::host::linux_desktop {

namespace {

constexpr const char* kUrgencyHookKey = "tessle-urgency-hook";

}  // namespace

GtkWindow* find_gtk_window(casement::NativeHandle handle) {
  if (!handle) return nullptr;
  GList* windows = gtk_window_list_toplevels();
  GtkWindow* found = nullptr;
  for (GList* it = windows; it; it = it->next)
    if (it->data == handle) found = GTK_WINDOW(it->data);
  g_list_free(windows);
  return found;
}

void set_window_icon(GtkWindow* window, const RgbaIcon* icon, const std::optional<casement::RgbaImage>& plain) {
  if (icon) {
    // GTK keeps its own reference to the pixbuf, and through it to a copy of
    // the pixels.
    auto* copy = new std::vector<std::uint8_t>(icon->rgba);
    GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_data(
        copy->data(), GDK_COLORSPACE_RGB, TRUE, 8, icon->width, icon->height, icon->width * 4,
        [](guchar*, gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); }, copy));
    gtk_window_set_icon(window, pixbuf.get());
    return;
  }
  if (plain && plain->width > 0 && plain->height > 0) {
    // The default icon is static data: referred to, never copied.
    GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_data(plain->rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                          static_cast<int>(plain->width), static_cast<int>(plain->height),
                                                          static_cast<int>(plain->width) * 4, nullptr, nullptr));
    gtk_window_set_icon(window, pixbuf.get());
    return;
  }
  gtk_window_set_icon(window, nullptr);
}

void request_attention(GtkWindow* window) {
  if (gtk_window_is_active(window)) return;
  if (!g_object_get_data(G_OBJECT(window), kUrgencyHookKey)) {
    g_signal_connect(window, "focus-in-event", G_CALLBACK(+[](GtkWindow* w, GdkEvent*, gpointer) -> gboolean {
                       gtk_window_set_urgency_hint(w, FALSE);
                       return FALSE;
                     }),
                     nullptr);
    g_object_set_data(G_OBJECT(window), kUrgencyHookKey, GINT_TO_POINTER(1));
  }
  gtk_window_set_urgency_hint(window, TRUE);
}

}  // namespace tessle::host::linux_desktop
