#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "casement/error.hpp"

namespace tessle::asset_table {

using ByteVector = std::vector<std::uint8_t>;

// One complete brotli stream of `bytes` at the highest quality and the
// largest standard window, whether or not it shrinks.
ByteVector compress_brotli(std::span<const std::uint8_t> bytes);

// Compressed files from earlier runs, named by the SHA-256 of what they
// unpack to, so that an unchanged file is not compressed again. Safe to use
// from several threads (each name is written once, by rename).
class CompressionCache {
 public:
  // An empty folder disables the cache.
  explicit CompressionCache(std::filesystem::path folder);

  std::optional<ByteVector> load(const std::string& content_hex) const;
  void store(const std::string& content_hex, std::span<const std::uint8_t> stored) const;
  // Removes the entries that the last run did not use.
  void prune(const std::set<std::string>& used) const;

 private:
  std::filesystem::path entry_path(const std::string& content_hex) const;
  std::filesystem::path folder_;
};

// Whole-file reading and writing; a write that would not change the file
// leaves it (and its time stamp) alone, so that the build does not redo what
// depends on it.
casement::Result<ByteVector> read_file(const std::filesystem::path& path);
casement::Result<bool> write_if_changed(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
casement::Result<bool> write_if_changed(const std::filesystem::path& path, std::string_view text);

}  // namespace tessle::asset_table
