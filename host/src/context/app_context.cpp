#include "context/app_context.hpp"

#include <memory>

#include "context/asset_provider.hpp"
#include "context/asset_table.hpp"
#include "context/configuration.hpp"
#include "context/window_icon.hpp"

namespace tessle::context {

casement::Result<casement::Context> build_context() {
  casement::Context context;
  auto config = make_configuration();
  if (!config) return std::unexpected(config.error());
  context.config = std::move(*config);

  // The asset table: references to the embedded data and the two hash keys.
  AssetTable assets = embedded_asset_table();

  auto identity = make_package_identity();
  if (!identity) return std::unexpected(identity.error());
  context.package_info = std::move(*identity);

  // Closing members.
  context.applicationIcon.reset();
  context.defaultWindowIcon = default_window_icon();
  context.assetProvider = std::make_shared<AssetTableProvider>(assets);
  context.pluginScripts.reset();
  return context;
}

}  // namespace tessle::context
