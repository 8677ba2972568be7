#pragma once

// Making this program the system's handler of a link scheme, for the current
// user. One implementation per platform.

#include <string>
#include <string_view>

#include "casement/error.hpp"

namespace casement::plugins::deep_link {

struct HandlerIdentity {
  std::string identifier;    // the application's identifier
  std::string product_name;  // shown by the system where it names the handler
};

Result<bool> is_registered(const HandlerIdentity& app, std::string_view scheme);
Result<void> register_scheme(const HandlerIdentity& app, std::string_view scheme);
Result<void> unregister_scheme(const HandlerIdentity& app, std::string_view scheme);

}  // namespace casement::plugins::deep_link
