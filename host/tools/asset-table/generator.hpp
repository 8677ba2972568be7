#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "casement/error.hpp"
#include "compression.hpp"
#include "perfect_hash_builder.hpp"
#include "script_hashes.hpp"

namespace tessle::asset_table {

struct GeneratorOptions {
  std::filesystem::path dist;   // the interface build
  std::filesystem::path cache;  // compressed files of earlier runs; empty: none
  unsigned jobs = 0;            // compression threads; 0: one per core
};

struct StoredAsset {
  std::string key;
  ByteVector stored;  // one brotli stream
  std::size_t unpacked_size = 0;
  Sha256 digest{};
};

struct PageHashes {
  std::string key;
  std::vector<std::string> sources;
};

// Everything the build embeds, in slot order.
struct GeneratedTable {
  PerfectHashLayout assets_layout;
  std::vector<StoredAsset> assets;
  std::vector<std::string> script_hashes;  // in stored order
  PerfectHashLayout pages_layout;
  std::vector<PageHashes> pages;
  std::size_t compressed_now = 0;  // files that were not in the cache
};

// Each file under `dist` becomes the key "/" + its path with "/" between the
// names.
casement::Result<std::vector<std::pair<std::string, std::filesystem::path>>> list_dist(
    const std::filesystem::path& dist);

casement::Result<GeneratedTable> generate_table(const GeneratorOptions& options);

}  // namespace tessle::asset_table
