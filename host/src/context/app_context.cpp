#include "context/app_context.hpp"

#include <memory>

#include "casement/acl/capability_authority.hpp"
#include "casement/acl/path_pattern.hpp"
#include "context/asset_provider.hpp"
#include "context/asset_table.hpp"
#include "context/capability.hpp"
#include "context/configuration.hpp"
#include "context/manifests.hpp"
#include "context/window_icon.hpp"

namespace tessle::context {

namespace {

casement::Result<void> check_entries(const std::vector<casement::acl::ScopeEntry>& entries) {
  for (const auto& entry : entries)
    if (auto path = entry.find("path"); path != entry.end() && path->is_string())
      if (auto parsed = casement::acl::check_path_pattern(path->get<std::string>()); !parsed) return parsed;
  return {};
}

// The path patterns of the file-system entries are parsed while the context
// is built: one that could never match fails the start instead.
casement::Result<void> check_fs_patterns(const casement::acl::ManifestTable& manifests,
                                         const casement::acl::ResolvedCapability& capability) {
  if (const auto* fs = manifests.find("fs"))
    for (const auto& permission : fs->permissions)
      for (const auto* list : {&permission.scopeAllowed, &permission.scopeDenied})
        if (*list)
          if (auto parsed = check_entries(**list); !parsed) return parsed;
  for (const auto& [module, scope] : capability.globalScopes)
    for (const auto* list : {&scope.allowed, &scope.denied})
      if (auto parsed = check_entries(*list); !parsed) return parsed;
  return {};
}

}  // namespace

casement::Result<casement::Context> build_context(const casement::Origins& origins) {
  casement::Context context;
  auto config = make_configuration(origins);
  if (!config) return std::unexpected(config.error());
  context.config = std::move(*config);

  // The asset table: references to the embedded data and the two hash keys.
  AssetTable assets = embedded_asset_table();

  auto identity = make_package_identity();
  if (!identity) return std::unexpected(identity.error());
  context.package_info = std::move(*identity);

  auto manifests = std::make_shared<const casement::acl::ManifestTable>(make_manifest_table());
  context.manifests = manifests;

  // The capability right after the manifests; both go to the permission check.
  auto capability = make_capability(*manifests);
  if (!capability) return std::unexpected(capability.error());
  if (auto parsed = check_fs_patterns(*manifests, *capability); !parsed) return std::unexpected(parsed.error());
  context.permissionAuthority =
      std::make_shared<const casement::acl::CapabilityAuthority>(std::move(*capability), std::move(manifests));

  // Closing members.
  context.applicationIcon.reset();
  context.defaultWindowIcon = default_window_icon();
  context.assetProvider = std::make_shared<AssetTableProvider>(assets);
  context.pluginScripts.reset();
  return context;
}

}  // namespace tessle::context
