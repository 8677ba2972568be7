#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>

#include "casement/ipc.hpp"

namespace test_support {

// A file's bytes; empty when it cannot be read.
inline casement::Bytes file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return casement::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file of the source tree, by its path from the tree's root.
inline std::filesystem::path source_file(const char* relative) {
  return std::filesystem::path(TESSLE_SOURCE_DIR) / relative;
}

}  // namespace test_support
