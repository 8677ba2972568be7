#include "context/app_context.hpp"

#include <memory>

#include "casement/acl/capability_authority.hpp"
#include "context/asset_provider.hpp"
#include "context/asset_table.hpp"
#include "context/capability.hpp"
#include "context/configuration.hpp"
#include "context/manifests.hpp"
#include "context/window_icon.hpp"

namespace tessle::context {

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
