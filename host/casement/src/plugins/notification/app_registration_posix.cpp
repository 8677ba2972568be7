#include "plugins/notification/app_registration.hpp"

namespace casement::plugins::notification {

// Nothing to do: each notification names the application's desktop entry.
Result<void> register_application(const std::string&, const std::string&) { return {}; }

}  // namespace casement::plugins::notification
