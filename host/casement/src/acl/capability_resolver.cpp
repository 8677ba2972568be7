#include "casement/acl/capability_resolver.hpp"

#include <map>

namespace casement::acl {

namespace {

// Groups nest only a few levels (`core:default` → `core:window:default`);
// anything deeper is a group that reaches itself.
constexpr int kMaxGroupDepth = 16;

class Resolution {
 public:
  explicit Resolution(const ManifestTable& manifests) : manifests_(manifests) {}

  Result<void> add(const CapabilityDefinition& definition) {
    CommandGrant pattern_grant;
    pattern_grant.context = definition.context;
    for (const auto& w : definition.windows) {
      auto glob = GlobPattern::compile(w);
      if (!glob) return std::unexpected(glob.error());
      pattern_grant.windowPatterns.push_back(std::move(*glob));
    }
    for (const auto& w : definition.webviews) {
      auto glob = GlobPattern::compile(w);
      if (!glob) return std::unexpected(glob.error());
      pattern_grant.webviewPatterns.push_back(std::move(*glob));
    }
    for (const CapabilityPermission& permission : definition.permissions) {
      auto reference = manifests_.resolve(permission.identifier);
      if (!split_reference(permission.identifier).module || !reference)
        return fail("the capability names " + permission.identifier + ", which no manifest holds");
      if (auto ok = expand(*reference, permission, pattern_grant, 0); !ok) return ok;
    }
    return {};
  }

  ResolvedCapability finish() && {
    move_into(allowed_, capability_.allowedCommands);
    move_into(denied_, capability_.deniedCommands);
    return std::move(capability_);
  }

 private:
  Result<void> expand(const ResolvedReference& reference, const CapabilityPermission& permission,
                      const CommandGrant& pattern_grant, int depth) {
    if (reference.permission) {
      grant(reference.module, *reference.permission, permission, pattern_grant);
      return {};
    }
    if (depth >= kMaxGroupDepth) return fail("the group " + reference.group->identifier + " contains itself");
    for (const std::string& member : reference.group->members) {
      auto inner = manifests_.resolve(member, reference.module);
      if (!inner)
        return fail("the group " + std::string(reference.module) + ":" + reference.group->identifier +
                    " names " + member + ", which no manifest holds");
      if (auto ok = expand(*inner, permission, pattern_grant, depth + 1); !ok) return ok;
    }
    return {};
  }

  void grant(std::string_view module, const PermissionDefinition& definition, const CapabilityPermission& permission,
             const CommandGrant& pattern_grant) {
    ScopeGrant scope;
    auto append = [](std::vector<ScopeEntry>& to, const std::optional<std::vector<ScopeEntry>>& from) {
      if (from) to.insert(to.end(), from->begin(), from->end());
    };
    append(scope.allowed, definition.scopeAllowed);
    append(scope.allowed, permission.allow);
    append(scope.denied, definition.scopeDenied);
    append(scope.denied, permission.deny);
    const bool has_scope = !scope.allowed.empty() || !scope.denied.empty();

    if (definition.commandsAllowed.empty() && definition.commandsDenied.empty()) {
      // A definition without commands bounds every command of its module.
      if (!has_scope) return;
      ScopeGrant& global = capability_.globalScopes[std::string(module_name(module))];
      global.allowed.insert(global.allowed.end(), scope.allowed.begin(), scope.allowed.end());
      global.denied.insert(global.denied.end(), scope.denied.begin(), scope.denied.end());
      return;
    }
    CommandGrant grant = pattern_grant;
    if (has_scope) {
      grant.scopeRef = next_scope_ref_++;
      capability_.commandScopes.emplace(*grant.scopeRef, std::move(scope));
    }
    for (const std::string& command : definition.commandsAllowed) allowed_[command_key(module, command)].push_back(grant);
    for (const std::string& command : definition.commandsDenied) denied_[command_key(module, command)].push_back(grant);
  }

  using Pending = std::map<std::string, std::vector<CommandGrant>, std::less<>>;

  static void move_into(Pending& from, CommandGrantMap& to) {
    to.reserve(from.size());
    for (auto& [key, grants] : from) to.insert(CommandEntry{key, std::move(grants)});
  }

  const ManifestTable& manifests_;
  ResolvedCapability capability_;
  // Grants gather per key here and go into the capability's maps in key
  // order at the end.
  Pending allowed_;
  Pending denied_;
  std::uint64_t next_scope_ref_ = 1;
};

}  // namespace

Result<ResolvedCapability> resolve_capabilities(const ManifestTable& manifests,
                                                std::span<const CapabilityDefinition> definitions) {
  Resolution resolution(manifests);
  for (const CapabilityDefinition& definition : definitions)
    if (auto ok = resolution.add(definition); !ok) return std::unexpected(ok.error());
  return std::move(resolution).finish();
}

}  // namespace casement::acl
