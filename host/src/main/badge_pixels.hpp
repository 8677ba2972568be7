#pragma once

#include <array>
#include <cstdint>

namespace tessle::host {

// The drawn badge: 16 x 16 pixels, each one 32-bit value holding blue, green,
// red and alpha from the lowest byte up, rows bottom-up (the layout of a
// 32-bit device-independent bitmap). All pixels start at 0.
struct BadgePixels {
  static constexpr int kSize = 16;
  std::array<std::uint32_t, kSize * kSize> pixels{};

  // Row `y` counted from the top.
  std::uint32_t& at(int x, int y) { return pixels[(kSize - 1 - y) * kSize + x]; }
  std::uint32_t at(int x, int y) const { return pixels[(kSize - 1 - y) * kSize + x]; }
};

inline constexpr std::uint8_t blue_of(std::uint32_t p) { return p & 0xff; }
inline constexpr std::uint8_t green_of(std::uint32_t p) { return (p >> 8) & 0xff; }
inline constexpr std::uint8_t red_of(std::uint32_t p) { return (p >> 16) & 0xff; }
inline constexpr std::uint8_t alpha_of(std::uint32_t p) { return p >> 24; }

// The drawing elements, in 16 x 16 pixel coordinates.
inline constexpr int kDiscLeft = 1, kDiscTop = 1, kDiscRight = 15, kDiscBottom = 15;
inline constexpr std::uint8_t kDiscRed = 224, kDiscGreen = 86, kDiscBlue = 73;
inline constexpr int kTextLeft = 2, kTextTop = 2, kTextRight = 14, kTextBottom = 14;
inline constexpr int kTextHeight = 8;   // character height in pixels
inline constexpr int kTextWeight = 900;

// Drawing leaves alpha at 0: whatever was drawn in a colour becomes opaque,
// what stayed black (the corners, the outline of the black pen) stays fully
// transparent.
inline void apply_alpha_rule(BadgePixels& image) {
  for (auto& p : image.pixels)
    if ((p & 0x00ffffffu) != 0) p |= 0xff000000u;
}

}  // namespace tessle::host
