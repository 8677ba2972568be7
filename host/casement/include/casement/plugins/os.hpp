#pragma once

#include <memory>

#include "casement/plugin.hpp"

namespace casement::plugins::os {

// The "os" plugin.
std::shared_ptr<Plugin> make();

}  // namespace casement::plugins::os
