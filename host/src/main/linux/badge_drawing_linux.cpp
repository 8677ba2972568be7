#include "main/linux/badge_drawing.hpp"

#include <pango/pangocairo.h>

#include <cmath>

#include "casement/platform/linux/glib_handles.hpp"
#include "main/badge.hpp"
#include "main/linux/cairo_handles.hpp"

namespace tessle::host::linux_desktop {

namespace {

void disc_path(cairo_t* cr, double inset) {
  const double cx = (kDiscLeft + kDiscRight) / 2.0, cy = (kDiscTop + kDiscBottom) / 2.0;
  const double radius = (kDiscRight - kDiscLeft) / 2.0 - inset;
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
}

void disc(cairo_t* cr, double inset, double r, double g, double b) {
  disc_path(cr, inset);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_fill(cr);
}

void centred_text(cairo_t* cr, const std::string& text) {
  auto layout = casement::platform::GObjectPtr<PangoLayout>::adopt(pango_cairo_create_layout(cr));
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, kBadgeFontFamily);
  pango_font_description_set_weight(font, static_cast<PangoWeight>(kTextWeight));
  pango_font_description_set_absolute_size(font, kTextHeight * PANGO_SCALE);
  pango_layout_set_font_description(layout.get(), font);
  pango_font_description_free(font);
  pango_layout_set_text(layout.get(), text.c_str(), -1);
  // Centred as one line in the text box by its ink: the faces found here
  // carry more side bearing than the other platform's default face.
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(layout.get(), &ink, &logical);
  const double box_w = kTextRight - kTextLeft, box_h = kTextBottom - kTextTop;
  cairo_move_to(cr, std::round(kTextLeft + (box_w - ink.width) / 2.0 - ink.x),
                std::round(kTextTop + (box_h - ink.height) / 2.0 - ink.y));
  cairo_set_source_rgb(cr, 1, 1, 1);
  pango_cairo_show_layout(cr, layout.get());
}

}  // namespace

casement::Result<BadgePixels> draw_badge_pixels(std::uint32_t count) {
  // Drawn without alpha, as on a bitmap that starts black: the alpha rule
  // then decides what is opaque.
  CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, BadgePixels::kSize, BadgePixels::kSize));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return casement::fail(kSurfaceFailedText);
  {
    CairoPtr cr(cairo_create(surface.get()));
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return casement::fail(kSurfaceFailedText);
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    cairo_paint(cr.get());
    // Hard edges: the one-pixel black outline stays black and so transparent.
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
    disc(cr.get(), 0, 0, 0, 0);
    disc(cr.get(), 1, kDiscRed / 255.0, kDiscGreen / 255.0, kDiscBlue / 255.0);
    // Whatever face is found, the text stays off the outline ring.
    disc_path(cr.get(), 1);
    cairo_clip(cr.get());
    centred_text(cr.get(), badge_text(count));
  }
  cairo_surface_flush(surface.get());

  BadgePixels image;
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < BadgePixels::kSize; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < BadgePixels::kSize; ++x) {
      auto pixel = image.at(x, y);
      pixel[0] = (row[x] >> 16) & 0xff;
      pixel[1] = (row[x] >> 8) & 0xff;
      pixel[2] = row[x] & 0xff;
    }
  }
  apply_alpha_rule(image);
  return image;
}

}  // namespace tessle::host::linux_desktop
