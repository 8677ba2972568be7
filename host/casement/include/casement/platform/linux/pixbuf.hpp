#pragma once

// RGBA pixels as a GdkPixbuf, the form GTK takes icons in.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstddef>

#include "casement/assets.hpp"
#include "casement/platform/linux/glib_handles.hpp"

namespace casement::platform {

enum class Pixels {
  Referred,  // static data, which outlives every pixbuf: never copied
  Copied,    // the pixbuf keeps a copy of its own
};

// Null when the image is empty or has fewer bytes than its size says.
inline GObjectPtr<GdkPixbuf> pixbuf_of(const RgbaImage& image, Pixels pixels) {
  const std::size_t size = std::size_t(image.width) * image.height * 4;
  if (image.width == 0 || image.height == 0 || image.rgba.size() < size) return {};
  const auto width = static_cast<int>(image.width), height = static_cast<int>(image.height);
  if (pixels == Pixels::Referred)
    return GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_data(image.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                                 width, height, width * 4, nullptr, nullptr));
  auto* copy = static_cast<guchar*>(g_memdup2(image.rgba.data(), size));
  return GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_data(
      copy, GDK_COLORSPACE_RGB, TRUE, 8, width, height, width * 4, [](guchar* data, gpointer) { g_free(data); },
      nullptr));
}

}  // namespace casement::platform
