#pragma once

#include <memory>

#include "casement/plugin.hpp"

namespace casement::plugins::notification {

// The "notification" plugin.
std::shared_ptr<Plugin> make();

}  // namespace casement::plugins::notification
