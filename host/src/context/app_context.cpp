#include "context/app_context.hpp"

#include "context/configuration.hpp"
#include "context/memory_assets.hpp"

namespace tessle::context {

casement::Result<casement::Context> build_context() {
  casement::Context context;
  auto config = make_configuration();
  if (!config) return std::unexpected(config.error());
  context.config = std::move(*config);

  auto identity = make_package_identity();
  if (!identity) return std::unexpected(identity.error());
  context.package_info = std::move(*identity);

  // Closing members.
  context.applicationIcon.reset();
  // Until the generated asset table is built in, a page of its own says so.
  context.assetProvider = stand_in_assets();
  context.pluginScripts.reset();
  return context;
}

}  // namespace tessle::context
