#pragma once

#include <memory>
#include <string_view>

#include "casement/plugin.hpp"

namespace casement::plugins::updater {

inline constexpr std::string_view kPluginName = "updater";

std::shared_ptr<Plugin> make();

}  // namespace casement::plugins::updater
