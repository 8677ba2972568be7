#pragma once

#include <cstdint>

#include "casement/error.hpp"
#include "main/badge_pixels.hpp"

namespace tessle::host::linux_desktop {

inline constexpr const char* kSurfaceFailedText = "Failed to create the drawing surface";
inline constexpr const char* kBadgeFontFamily = "Sans";

// The badge for `count` drawn with cairo from the badge's drawing elements,
// then the alpha rule.
casement::Result<BadgePixels> draw_badge_pixels(std::uint32_t count);

}  // namespace tessle::host::linux_desktop
