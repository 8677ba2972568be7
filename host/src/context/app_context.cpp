#include "context/app_context.hpp"

#include "context/configuration.hpp"
#include "context/manifests.hpp"

namespace tessle::context {

casement::Result<casement::Context> build_context() {
  casement::Context context;
  auto config = make_configuration();
  if (!config) return std::unexpected(config.error());
  context.config = std::move(*config);

  auto identity = make_package_identity();
  if (!identity) return std::unexpected(identity.error());
  context.package_info = std::move(*identity);

  context.manifests = std::make_shared<const casement::acl::ManifestTable>(make_manifest_table());

  // Closing members.
  context.applicationIcon.reset();
  context.pluginScripts.reset();
  return context;
}

}  // namespace tessle::context
