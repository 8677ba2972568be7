#pragma once

#include <cstdint>
#include <span>

#include "casement/assets.hpp"
#include "context/perfect_hash_map.hpp"

namespace tessle::context {

using StoredBytes = std::span<const std::uint8_t>;
using CspHashList = std::span<const casement::CspHashSource>;

// The record of the embedded interface build. It only refers to constants of
// the executable: nothing is copied, unpacked or changed when it is made.
struct AssetTable {
  // Key text to one complete brotli stream of the file.
  PerfectHashMap<StoredBytes> assets;
  // One source for every ".js" and ".mjs" asset, in stored order.
  CspHashList scriptHashes;
  // Each ".html" key to the hashes of the texts of its script elements.
  PerfectHashMap<CspHashList> pageHashes;
};

// The table over the interface build embedded at build time.
AssetTable embedded_asset_table();

}  // namespace tessle::context
