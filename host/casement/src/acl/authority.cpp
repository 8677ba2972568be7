#include "casement/acl/authority.hpp"

namespace casement::acl {

std::string not_allowed_text(std::string_view key) { return "Command " + std::string(key) + " not allowed by ACL"; }

}  // namespace casement::acl
