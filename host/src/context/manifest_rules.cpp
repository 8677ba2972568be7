#include "context/manifest_rules.hpp"

#include <span>

namespace tessle::context {

using casement::acl::ModuleManifest;
using casement::acl::PermissionDefinition;
using casement::acl::PermissionGroup;

std::string permission_identifier(std::string_view prefix, std::string_view command) {
  std::string identifier;
  identifier.reserve(prefix.size() + command.size());
  identifier.append(prefix).append(command);
  // A select rather than std::replace's branch: a thousand identifiers are
  // made at every start and this loop vectorises.
  for (char& c : std::span(identifier).subspan(prefix.size())) c = c == '_' ? '-' : c;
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

ModuleManifest command_manifest(std::span<const std::string_view> commands, std::vector<std::string> default_members,
                                std::size_t other_definitions) {
  ModuleManifest manifest;
  manifest.defaultGroup = default_group(std::move(default_members));
  // Every allow- identifier sorts before every deny- one, so this appends in
  // key order.
  manifest.permissions.reserve(2 * commands.size() + other_definitions);
  for (std::string_view command : commands) manifest.permissions.insert(allow_definition(command));
  for (std::string_view command : commands) manifest.permissions.insert(deny_definition(command));
  return manifest;
}

}  // namespace tessle::context
