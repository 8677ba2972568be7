#pragma once

#include <string_view>

namespace casement {

// The shell's own version, which the app module reports to the page.
inline constexpr std::string_view kVersion = "0.1.0";

}  // namespace casement
