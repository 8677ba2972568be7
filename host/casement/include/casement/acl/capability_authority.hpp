#pragma once

#include <memory>

#include "casement/acl/authority.hpp"
#include "casement/acl/capability.hpp"
#include "casement/acl/manifest.hpp"

namespace casement::acl {

// The permission check over a resolved capability:
// - a grant applies when its context matches where the calling page comes
//   from (local: the shell's own content, as the runtime reports the page's
//   origin) and a window pattern matches the calling window's label or a
//   web-view pattern the web view's;
// - a key with an applying denial, or without an applying grant, is refused
//   with not_allowed_text(key);
// - otherwise the call gets the entries of every applying grant's command
//   scope, then those of its module's global scope.
class CapabilityAuthority final : public PermissionAuthority {
 public:
  CapabilityAuthority(ResolvedCapability capability, std::shared_ptr<const ManifestTable> manifests);

  Result<CommandScopes> resolve(std::string_view key, const CallSite& site) const override;
  bool checks_app_commands() const override { return capability_.appCommandsChecked; }

  const ResolvedCapability& capability() const { return capability_; }
  // The catalogue the capability was resolved from.
  const std::shared_ptr<const ManifestTable>& manifests() const { return manifests_; }

 private:
  ResolvedCapability capability_;
  std::shared_ptr<const ManifestTable> manifests_;
};

// Whether one grant covers a page in that window, web view and origin.
bool grant_applies(const CommandGrant& grant, const CallSite& site);

}  // namespace casement::acl
