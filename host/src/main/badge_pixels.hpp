#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "casement/assets.hpp"

namespace tessle::host {

// The drawn badge: 16 x 16 pixels of four bytes each, red, green, blue and
// alpha, rows from the top, straight alpha. All pixels start at 0.
struct BadgePixels {
  static constexpr int kSize = 16;
  std::array<std::uint8_t, kSize * kSize * 4> rgba{};

  std::span<std::uint8_t, 4> at(int x, int y) { return std::span<std::uint8_t, 4>(&rgba[(y * kSize + x) * 4], 4); }
  std::span<const std::uint8_t, 4> at(int x, int y) const {
    return std::span<const std::uint8_t, 4>(&rgba[(y * kSize + x) * 4], 4);
  }
  casement::RgbaImage image() const { return {rgba, kSize, kSize}; }
};

// The drawing elements, in 16 x 16 pixel coordinates.
inline constexpr int kDiscLeft = 1, kDiscTop = 1, kDiscRight = 15, kDiscBottom = 15;
inline constexpr std::uint8_t kDiscRed = 224, kDiscGreen = 86, kDiscBlue = 73;
inline constexpr int kTextLeft = 2, kTextTop = 2, kTextRight = 14, kTextBottom = 14;
inline constexpr int kTextHeight = 8;   // character height in pixels
inline constexpr int kTextWeight = 900;

// Drawing leaves alpha at 0: whatever was drawn in a colour becomes opaque,
// what stayed black (the corners, the outline of the black pen) stays fully
// transparent. Pixels of four bytes with alpha last, the three colours in
// any order (RGBA here, BGRA in a Windows bitmap).
inline void apply_alpha_rule(std::span<std::uint8_t> pixels) {
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
    if (pixels[i] || pixels[i + 1] || pixels[i + 2]) pixels[i + 3] = 0xff;
}
inline void apply_alpha_rule(BadgePixels& image) { apply_alpha_rule(std::span<std::uint8_t>(image.rgba)); }

}  // namespace tessle::host
