#pragma once

#include <string_view>

namespace tessle::host {

// The log target of the host's own records.
inline constexpr std::string_view kLogTarget = "Tessle";

}  // namespace tessle::host
