#pragma once

#include <memory>

#include "casement/plugin.hpp"

namespace casement::plugins::http {

// The "http" plugin.
std::shared_ptr<Plugin> make();

}  // namespace casement::plugins::http
