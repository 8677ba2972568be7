#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "casement/assets.hpp"
#include "casement/ipc.hpp"
#include "context/asset_table.hpp"

namespace tessle::context {

// The shell's asset provider over one AssetTable. It holds nothing but the
// table's references, keeps no cache, and may be called from any thread.
class AssetTableProvider final : public casement::AssetProvider {
 public:
  explicit AssetTableProvider(AssetTable table) : table_(table) {}

  void setUp() override {}
  // A new buffer with the unpacked bytes; absent for a key that is not in the
  // table and for a stored stream that does not unpack.
  std::optional<casement::Bytes> lookupAsset(std::string_view key) const override;
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> listAssets() const override;
  std::vector<casement::CspHashSource> cspHashesFor(std::string_view page_key) const override;

  const AssetTable& table() const { return table_; }

 private:
  AssetTable table_;
};

// Unpacks one complete brotli stream into a buffer whose capacity starts at
// the stored length; absent when the stream is damaged, cut short or followed
// by further bytes.
std::optional<casement::Bytes> unpack_brotli(std::span<const std::uint8_t> stored);

}  // namespace tessle::context
