#include "context/window_icon.hpp"

#include <cstdint>

// Written by the build from icons/icon.ico (asset-table window-icon).
extern "C" const std::uint8_t
    tessle_window_icon_rgba[tessle::context::kWindowIconSize * tessle::context::kWindowIconSize * 4];

namespace tessle::context {

casement::RgbaImage default_window_icon() { return {tessle_window_icon_rgba, kWindowIconSize, kWindowIconSize}; }

}  // namespace tessle::context
