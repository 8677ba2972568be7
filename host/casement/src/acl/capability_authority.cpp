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
      if (grant_applies(grant, site)) return fail(not_allowed_text(key));

  const CommandEntry* allowed = capability_.allowedCommands.find(key);
  if (!allowed) return fail(not_allowed_text(key));

  CommandScopes scopes;
  bool applies = false;
  for (const CommandGrant& grant : allowed->grants) {
    if (!grant_applies(grant, site)) continue;
    applies = true;
    if (!grant.scopeRef) continue;
    auto it = capability_.commandScopes.find(*grant.scopeRef);
    if (it == capability_.commandScopes.end()) continue;
    add_entries(scopes.allowed, it->second.allowed);
    add_entries(scopes.denied, it->second.denied);
  }
  if (!applies) return fail(not_allowed_text(key));

  if (auto it = capability_.globalScopes.find(command_key_module(key)); it != capability_.globalScopes.end()) {
    add_entries(scopes.allowed, it->second.allowed);
    add_entries(scopes.denied, it->second.denied);
  }
  return scopes;
}

}  // namespace casement::acl
