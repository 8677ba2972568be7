#include "context/asset_table.hpp"

#include "context/embedded_asset_data.hpp"

namespace tessle::context {

AssetTable embedded_asset_table() {
  AssetTable table;
  table.assets = {embedded::kAssetsHashKey, embedded::kAssetsDisplacements, embedded::kAssetsEntries};
  table.scriptHashes = embedded::kScriptHashes;
  table.pageHashes = {embedded::kPageHashesHashKey, embedded::kPageHashesDisplacements, embedded::kPageHashesEntries};
  return table;
}

}  // namespace tessle::context
