#pragma once

// Makes the application known to the desktop's notification service under
// its identifier, where the platform needs that before it shows anything.

#include <string>

#include "casement/error.hpp"

namespace casement::plugins::notification {

Result<void> register_application(const std::string& app_id, const std::string& app_name);

}  // namespace casement::plugins::notification
