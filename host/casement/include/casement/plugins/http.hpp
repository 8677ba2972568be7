#pragma once

#include <memory>
#include <string_view>

#include "casement/plugin.hpp"

namespace casement::plugins::http {

inline constexpr std::string_view kPluginName = "http";

std::shared_ptr<Plugin> make();

}  // namespace casement::plugins::http
