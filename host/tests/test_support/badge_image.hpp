#pragma once

// What every platform's drawn badge must look like, whatever face and
// rasteriser the platform has: fully transparent corners, frame and outline
// ring, an opaque disc with red in it and white digit pixels, and no pixel
// half transparent.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <span>

#include "main/badge_pixels.hpp"

namespace test_support {

using BadgePixel = std::span<const std::uint8_t, 4>;

// White, give or take the text's smoothing.
inline bool is_white(BadgePixel p) { return p[0] >= 0xf0 && p[1] >= 0xf0 && p[2] >= 0xf0; }
inline bool is_disc_red(BadgePixel p) {
  using namespace tessle::host;
  return p[0] == kDiscRed && p[1] == kDiscGreen && p[2] == kDiscBlue && p[3] == 255;
}
inline bool is_transparent_black(BadgePixel p) { return p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0; }

inline void expect_badge_image(const tessle::host::BadgePixels& image, std::uint32_t count) {
  // Distance of a pixel's centre from the disc's centre.
  auto from_centre = [](int x, int y) { return std::hypot(x + 0.5 - 8.0, y + 0.5 - 8.0); };
  int white = 0, red = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      BadgePixel p = image.at(x, y);
      const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
      // Every pixel is fully transparent black or fully opaque.
      EXPECT_EQ(p[3], black ? 0 : 255) << count << " at " << x << "," << y;
      // The corners, the outer frame and the outline ring are transparent;
      // well inside the disc everything is drawn.
      if (from_centre(x, y) >= 6.1) {
        EXPECT_TRUE(is_transparent_black(p)) << count << " at " << x << "," << y;
      }
      if (from_centre(x, y) <= 5.5) {
        EXPECT_EQ(p[3], 255) << count << " at " << x << "," << y;
      }
      white += is_white(p);
      red += is_disc_red(p);
    }
  }
  EXPECT_GT(white, 0) << "no white digit pixels for " << count;
  EXPECT_GT(red, 40) << count;
}

}  // namespace test_support
