#pragma once

#include <memory>

#include "casement/plugin.hpp"

namespace casement::plugins::deep_link {

// The "deep-link" plugin.
std::shared_ptr<Plugin> make();

}  // namespace casement::plugins::deep_link
