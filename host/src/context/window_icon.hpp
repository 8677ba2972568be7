#pragma once

#include "casement/assets.hpp"

namespace tessle::context {

inline constexpr std::uint32_t kWindowIconSize = 256;

// The default window icon: the 256 x 256 image of the executable's icon
// group, unpacked to RGBA at build time and kept in read-only data.
casement::RgbaImage default_window_icon();

}  // namespace tessle::context
