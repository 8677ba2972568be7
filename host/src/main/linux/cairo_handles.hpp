#pragma once

// Owning pointers for the cairo objects the badge draws with: each is
// released on every path.

#include <cairo.h>

#include <memory>

namespace tessle::host::linux_desktop {

struct CairoSurfaceDestroy {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceDestroy>;

struct CairoDestroy {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using CairoPtr = std::unique_ptr<cairo_t, CairoDestroy>;

}  // namespace tessle::host::linux_desktop
