#pragma once

#include <memory>
#include <string_view>

#include "casement/plugin.hpp"

namespace casement::plugins::fs {

inline constexpr std::string_view kPluginName = "fs";

std::shared_ptr<Plugin> make();

}  // namespace casement::plugins::fs
