#pragma once

// The product's names, each written once: the configuration, the package and
// the host's window title read them from here.

#include <string_view>

namespace tessle::context {

inline constexpr const char* kProductName = "Tessle";
// The full name: the package's description and the window title without a
// badge.
inline constexpr std::string_view kProductTitle = "Tessle Chat";

}  // namespace tessle::context
