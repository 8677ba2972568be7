#pragma once

#include <memory>
#include <string_view>

#include "casement/plugin.hpp"

namespace casement::plugins::dialog {

inline constexpr std::string_view kPluginName = "dialog";

std::shared_ptr<Plugin> make();

}  // namespace casement::plugins::dialog
