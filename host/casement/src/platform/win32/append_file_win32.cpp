#include "platform/append_file.hpp"

namespace casement::detail {

// "N": not inherited by child processes.
std::FILE* open_for_append(const std::filesystem::path& path) { return _wfopen(path.c_str(), L"abN"); }

}  // namespace casement::detail
