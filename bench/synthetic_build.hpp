#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "casement/error.hpp"

namespace tessle::bench {

// What was written, for the benchmarks to pick their keys.
struct SyntheticBuild {
  std::size_t files = 0;
  std::size_t bytes = 0;
  std::string entry_chunk_key;  // the ~2 MB entry chunk
  std::string small_chunk_key;  // one icon chunk of about 1 KB
};

// Writes an interface build of the real one's shape into `folder` (made
// afresh): the page, 1,500 ".js" chunks (the entry chunk, 26 page, feature,
// worker and shared chunks, 1,473 icon chunks) each ending with the comment
// that names its ".map" beside it, one ".mjs" worker of about 1 MB, 9 style
// sheets, 2 sounds, 5 images and the manifest: 3,019 files, about 34 MB.
// The text is generated JavaScript, TypeScript and source-map JSON; the same
// seed always gives the same bytes.
casement::Result<SyntheticBuild> write_synthetic_build(const std::filesystem::path& folder, std::uint64_t seed = 1);

}  // namespace tessle::bench
