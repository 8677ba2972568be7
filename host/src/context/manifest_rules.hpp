#pragma once

// The one rule from which almost every permission of the catalogue follows:
// for a command X, `allow-X` allows it and `deny-X` denies it, X written with
// hyphens for underscores.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "casement/acl/manifest.hpp"

namespace tessle::context {

inline constexpr std::string_view kAllowPrefix = "allow-";
inline constexpr std::string_view kDenyPrefix = "deny-";

// `prefix` followed by `command` with every underscore turned into a hyphen.
std::string permission_identifier(std::string_view prefix, std::string_view command);

casement::acl::PermissionDefinition allow_definition(std::string_view command);
casement::acl::PermissionDefinition deny_definition(std::string_view command);

// A default group: identifier `default`, empty description.
casement::acl::PermissionGroup default_group(std::vector<std::string> members);

// The manifest of a module that has an allow and a deny definition per command
// (`commands` in key order) and the given default members; room is made for
// `other_definitions` more.
casement::acl::ModuleManifest command_manifest(std::span<const std::string_view> commands,
                                               std::vector<std::string> default_members,
                                               std::size_t other_definitions = 0);

}  // namespace tessle::context
