#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "casement/assets.hpp"
#include "casement/error.hpp"
#include "main/badge_pixels.hpp"

namespace tessle::host::linux_desktop {

// The size of the badged window icon: a taskbar button's icon, with the badge
// at its own size over the lower right quarter.
inline constexpr int kBadgedIconSize = 32;

struct RgbaIcon {
  std::vector<std::uint8_t> rgba;  // rows from the top, straight alpha
  int width = 0;
  int height = 0;
};

// The window icon (none: an empty one) scaled to the badged size, with the
// badge laid over its lower right corner.
casement::Result<RgbaIcon> compose_badged_icon(const std::optional<casement::RgbaImage>& window_icon,
                                               const BadgePixels& badge);

}  // namespace tessle::host::linux_desktop
