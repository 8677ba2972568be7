#pragma once

#include <memory>

#include "casement/plugin.hpp"

namespace casement::plugins::updater {

// The "updater" plugin.
std::shared_ptr<Plugin> make();

}  // namespace casement::plugins::updater
