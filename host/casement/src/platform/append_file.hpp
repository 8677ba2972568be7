#pragma once

#include <cstdio>
#include <filesystem>

namespace casement::detail {

// Opens a file for appending bytes (made when missing) that the programs the
// process starts do not inherit. Null on failure, with errno set.
std::FILE* open_for_append(const std::filesystem::path& path);

}  // namespace casement::detail
