#pragma once

// What the badge does to a GTK window: its icon and its urgency hint.

#include <gtk/gtk.h>

#include <optional>

#include "casement/assets.hpp"
#include "casement/window.hpp"
#include "main/linux/badged_icon.hpp"

namespace tessle::host::linux_desktop {

// The GTK window behind a native handle, or null when the handle is none of
// GTK's windows (the display-less runtime hands out handles of its own). Only
// compares pointers: a foreign handle is never dereferenced.
GtkWindow* find_gtk_window(casement::NativeHandle handle);

// Sets the window's icon; null `icon` puts the plain one back (the default
// window icon, or none).
void set_window_icon(GtkWindow* window, const RgbaIcon* icon, const std::optional<casement::RgbaImage>& plain);

// The urgency hint until the window is focused; nothing when it has the focus.
void request_attention(GtkWindow* window);

}  // namespace tessle::host::linux_desktop
