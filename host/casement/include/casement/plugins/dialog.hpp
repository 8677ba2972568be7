#pragma once

#include <memory>

#include "casement/plugin.hpp"

namespace casement::plugins::dialog {

// The "dialog" plugin.
std::shared_ptr<Plugin> make();

}  // namespace casement::plugins::dialog
