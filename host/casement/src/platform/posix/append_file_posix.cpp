#include "platform/append_file.hpp"

namespace casement::detail {

// "e": close-on-exec.
std::FILE* open_for_append(const std::filesystem::path& path) { return std::fopen(path.c_str(), "abe"); }

}  // namespace casement::detail
