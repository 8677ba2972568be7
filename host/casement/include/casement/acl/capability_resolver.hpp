#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "casement/acl/capability.hpp"
#include "casement/acl/manifest.hpp"
#include "casement/error.hpp"

namespace casement::acl {

// One permission a capability names: a qualified reference to a definition
// or group of a manifest ("core:window:allow-show", "fs:default"), with the
// capability's own scope for it.
struct CapabilityPermission {
  std::string identifier;
  std::optional<std::vector<ScopeEntry>> allow;
  std::optional<std::vector<ScopeEntry>> deny;
};

// What the pages of some windows (or web views) may call.
struct CapabilityDefinition {
  ExecutionContext context;
  std::vector<std::string> windows;   // label globs
  std::vector<std::string> webviews;  // label globs
  std::vector<CapabilityPermission> permissions;
};

// Resolves the definitions, in order, through the manifests' groups (depth
// first, members in stored order) into one capability. Every definition a
// permission reaches gives its commands one grant each. Its scope (its own
// entries, then the capability's for the permission that reached it) goes
// into a new command scope, numbered from 1 in resolution order, when the
// definition names commands, and into its module's global scope otherwise.
// Fails on a reference the manifests do not hold, a group that contains
// itself, and a label pattern that does not compile.
Result<ResolvedCapability> resolve_capabilities(const ManifestTable& manifests,
                                                std::span<const CapabilityDefinition> definitions);

}  // namespace casement::acl
