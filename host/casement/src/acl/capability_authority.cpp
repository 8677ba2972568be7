#include "casement/acl/capability_authority.hpp"

namespace casement::acl {

namespace {

bool any_matches(const std::vector<GlobPattern>& patterns, std::string_view label) {
  for (const GlobPattern& p : patterns)
    if (p.matches(label)) return true;
  return false;
}

void add_entries(std::vector<const Json*>& to, const std::vector<ScopeEntry>& from) {
  for (const ScopeEntry& entry : from) to.push_back(&entry);
}

}  // namespace

bool grant_applies(const CommandGrant& grant, const CallSite& site) {
  if (grant.context.kind == ExecutionContext::Kind::Local) {
    if (!site.origin.is_local()) return false;
  } else {
    if (site.origin.is_local() || !grant.context.urlPattern) return false;
    auto url = Url::parse(site.origin.url);
    if (!url || !grant.context.urlPattern->matches(*url)) return false;
  }
  return any_matches(grant.windowPatterns, site.window) || any_matches(grant.webviewPatterns, site.webview);
}

CapabilityAuthority::CapabilityAuthority(ResolvedCapability capability, std::shared_ptr<const ManifestTable> manifests)
    : capability_(std::move(capability)), manifests_(std::move(manifests)) {}

Result<CommandScopes> CapabilityAuthority::resolve(std::string_view key, const CallSite& site) const {
  if (const CommandEntry* denied = capability_.deniedCommands.find(key))
    for (const CommandGrant& grant : denied->grants)
      if (grant_applies(grant, site)) return fail(ErrorCode::NotAllowed, not_allowed_text(key));

  const CommandEntry* allowed = capability_.allowedCommands.find(key);
  if (!allowed) return fail(ErrorCode::NotAllowed, not_allowed_text(key));

  const auto global = capability_.globalScopes.find(command_key_module(key));
  // Visits the scopes of the call: those of the applying grants, then the
  // module's. False when no grant applies.
  auto each_scope = [&](auto&& visit) {
    bool applies = false;
    for (const CommandGrant& grant : allowed->grants) {
      if (!grant_applies(grant, site)) continue;
      applies = true;
      if (!grant.scopeRef) continue;
      if (auto it = capability_.commandScopes.find(*grant.scopeRef); it != capability_.commandScopes.end())
        visit(it->second);
    }
    if (applies && global != capability_.globalScopes.end()) visit(global->second);
    return applies;
  };

  // Two passes, so that the lists are sized once: the check runs at every call.
  std::size_t n_allowed = 0, n_denied = 0;
  if (!each_scope([&](const ScopeGrant& scope) {
        n_allowed += scope.allowed.size();
        n_denied += scope.denied.size();
      }))
    return fail(ErrorCode::NotAllowed, not_allowed_text(key));
  CommandScopes scopes;
  scopes.allowed.reserve(n_allowed);
  scopes.denied.reserve(n_denied);
  each_scope([&](const ScopeGrant& scope) {
    add_entries(scopes.allowed, scope.allowed);
    add_entries(scopes.denied, scope.denied);
  });
  return scopes;
}

}  // namespace casement::acl
