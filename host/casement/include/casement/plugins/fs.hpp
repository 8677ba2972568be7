#pragma once

#include <memory>

#include "casement/plugin.hpp"

namespace casement::plugins::fs {

// The "fs" plugin.
std::shared_ptr<Plugin> make();

}  // namespace casement::plugins::fs
