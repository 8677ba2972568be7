#include "main/linux/badged_icon.hpp"

#include "main/linux/cairo_handles.hpp"

namespace tessle::host::linux_desktop {

namespace {

constexpr const char* kComposeFailedText = "Failed to compose the window icon";

std::uint32_t premultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  auto mul = [a](std::uint8_t c) -> std::uint32_t { return (c * a + 127) / 255; };
  return std::uint32_t(a) << 24 | mul(r) << 16 | mul(g) << 8 | mul(b);
}

CairoSurfacePtr surface_of(const casement::RgbaImage& image) {
  CairoSurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  unsigned char* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  for (std::uint32_t y = 0; y < image.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const std::uint8_t* p = &image.rgba[(y * image.width + x) * 4];
      row[x] = premultiplied(p[0], p[1], p[2], p[3]);
    }
  }
  cairo_surface_mark_dirty(s.get());
  return s;
}

}  // namespace

casement::Result<RgbaIcon> compose_badged_icon(const std::optional<casement::RgbaImage>& window_icon,
                                               const BadgePixels& badge) {
  CairoSurfacePtr target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kBadgedIconSize, kBadgedIconSize));
  CairoSurfacePtr badge_surface = surface_of(badge.image());
  if (cairo_surface_status(target.get()) != CAIRO_STATUS_SUCCESS || !badge_surface)
    return casement::fail(kComposeFailedText);
  {
    CairoPtr cr(cairo_create(target.get()));
    const bool has_icon = window_icon && window_icon->width > 0 && window_icon->height > 0 &&
                          window_icon->rgba.size() >= std::size_t(window_icon->width) * window_icon->height * 4;
    if (has_icon) {
      CairoSurfacePtr icon = surface_of(*window_icon);
      if (!icon) return casement::fail(kComposeFailedText);
      cairo_save(cr.get());
      cairo_scale(cr.get(), double(kBadgedIconSize) / window_icon->width, double(kBadgedIconSize) / window_icon->height);
      cairo_set_source_surface(cr.get(), icon.get(), 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
      cairo_paint(cr.get());
      cairo_restore(cr.get());
    }
    const int at = kBadgedIconSize - BadgePixels::kSize;
    cairo_set_source_surface(cr.get(), badge_surface.get(), at, at);
    cairo_paint(cr.get());
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return casement::fail(kComposeFailedText);
  }
  cairo_surface_flush(target.get());

  RgbaIcon out{std::vector<std::uint8_t>(kBadgedIconSize * kBadgedIconSize * 4), kBadgedIconSize, kBadgedIconSize};
  const unsigned char* data = cairo_image_surface_get_data(target.get());
  const int stride = cairo_image_surface_get_stride(target.get());
  for (int y = 0; y < kBadgedIconSize; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < kBadgedIconSize; ++x) {
      std::uint32_t p = row[x];
      std::uint8_t a = p >> 24;
      auto straight = [a](std::uint32_t c) -> std::uint8_t { return a ? std::uint8_t((c * 255 + a / 2) / a) : 0; };
      std::uint8_t* o = &out.rgba[(y * kBadgedIconSize + x) * 4];
      o[0] = straight((p >> 16) & 0xff);
      o[1] = straight((p >> 8) & 0xff);
      o[2] = straight(p & 0xff);
      o[3] = a;
    }
  }
  return out;
}

}  // namespace tessle::host::linux_desktop
