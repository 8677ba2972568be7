#include "context/manifest_rules.hpp"

#include <algorithm>

namespace tessle::context {

using casement::acl::ModuleManifest;
using casement::acl::PermissionDefinition;
using casement::acl::PermissionGroup;

std::string permission_identifier(std::string_view prefix, std::string_view command) {
  std::string identifier;
  identifier.reserve(prefix.size() + command.size());
  identifier.append(prefix).append(command);
  std::replace(identifier.begin() + static_cast<std::ptrdiff_t>(prefix.size()), identifier.end(), '_', '-');
  return identifier;
}

PermissionDefinition allow_definition(std::string_view command) {
  PermissionDefinition definition;
  definition.identifier = permission_identifier(kAllowPrefix, command);
  definition.commandsAllowed.emplace_back(command);
  return definition;
}

PermissionDefinition deny_definition(std::string_view command) {
  PermissionDefinition definition;
  definition.identifier = permission_identifier(kDenyPrefix, command);
  definition.commandsDenied.emplace_back(command);
  return definition;
}

PermissionGroup default_group(std::vector<std::string> members) {
  return PermissionGroup{std::string(casement::acl::kDefaultGroupIdentifier), {}, std::move(members)};
}

ModuleManifest command_manifest(std::span<const std::string_view> commands, std::vector<std::string> default_members) {
  ModuleManifest manifest;
  manifest.defaultGroup = default_group(std::move(default_members));
  // Every allow- identifier sorts before every deny- one, so this appends in
  // key order.
  manifest.permissions.reserve(2 * commands.size());
  for (std::string_view command : commands) manifest.permissions.insert(allow_definition(command));
  for (std::string_view command : commands) manifest.permissions.insert(deny_definition(command));
  return manifest;
}

}  // namespace tessle::context
