#pragma once

#include <memory>
#include <string_view>

#include "casement/plugin.hpp"

namespace casement::plugins::process {

inline constexpr std::string_view kPluginName = "process";

std::shared_ptr<Plugin> make();

}  // namespace casement::plugins::process
