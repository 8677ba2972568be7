#include "main/linux/gtk_window.hpp"

#include "casement/platform/linux/pixbuf.hpp"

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
  using casement::platform::Pixels;
  casement::platform::GObjectPtr<GdkPixbuf> pixbuf;
  // GTK keeps its own reference to the pixbuf: the composed icon goes with
  // this call, so the pixbuf takes a copy; the default icon is static data.
  if (icon)
    pixbuf = casement::platform::pixbuf_of(
        {icon->rgba, static_cast<std::uint32_t>(icon->width), static_cast<std::uint32_t>(icon->height)}, Pixels::Copied);
  else if (plain)
    pixbuf = casement::platform::pixbuf_of(*plain, Pixels::Referred);
  gtk_window_set_icon(window, pixbuf.get());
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
