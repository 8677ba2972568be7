#pragma once

#include <memory>
#include <string_view>

#include "casement/plugin.hpp"

namespace casement::plugins::os {

inline constexpr std::string_view kPluginName = "os";

std::shared_ptr<Plugin> make();

}  // namespace casement::plugins::os
