#pragma once

// The constants that the build's asset generator writes (host/tools/asset-table).
// The stored bytes sit in the executable's read-only data; these names refer
// to them.

#include <cstdint>
#include <span>

#include "context/asset_table.hpp"

namespace tessle::context::embedded {

extern const std::uint64_t kAssetsHashKey;
extern const std::span<const Displacement> kAssetsDisplacements;
extern const std::span<const PerfectHashEntry<StoredBytes>> kAssetsEntries;
extern const std::span<const casement::CspHashSource> kScriptHashes;
extern const std::uint64_t kPageHashesHashKey;
extern const std::span<const Displacement> kPageHashesDisplacements;
extern const std::span<const PerfectHashEntry<CspHashList>> kPageHashesEntries;

}  // namespace tessle::context::embedded
