#pragma once

#include <memory>

#include "casement/plugin.hpp"

namespace casement::plugins::process {

// The "process" plugin.
std::shared_ptr<Plugin> make();

}  // namespace casement::plugins::process
