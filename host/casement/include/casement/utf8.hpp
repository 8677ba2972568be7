#pragma once

#include <string>
#include <string_view>

namespace casement {

// Decodes bytes as UTF-8, writing U+FFFD for every maximal invalid
// subsequence (the replacement rule of the Unicode standard, which browsers
// follow too). The result is always valid UTF-8.
std::string utf8_lossy(std::string_view bytes);

}  // namespace casement
