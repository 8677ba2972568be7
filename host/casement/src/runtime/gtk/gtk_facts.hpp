#pragma once

#include <gtk/gtk.h>

#include "casement/window.hpp"

namespace casement::runtime::gtk {

// What GTK knows of a window and its display, in physical pixels.
WindowFacts window_facts(GtkWindow* window);
ScreenFacts screen_facts(GtkWindow* window);

}  // namespace casement::runtime::gtk
