// Stand-in until the Windows scheme registration is written.
#include "plugins/deep_link/registration.hpp"

namespace casement::plugins::deep_link {

namespace {
constexpr const char* kNotBuilt = "registering a link scheme is not built yet on Windows";
}

Result<bool> is_registered(const HandlerIdentity&, std::string_view) { return fail(ErrorCode::Unavailable, kNotBuilt); }
Result<void> register_scheme(const HandlerIdentity&, std::string_view) { return fail(ErrorCode::Unavailable, kNotBuilt); }
Result<void> unregister_scheme(const HandlerIdentity&, std::string_view) {
  return fail(ErrorCode::Unavailable, kNotBuilt);
}

}  // namespace casement::plugins::deep_link
