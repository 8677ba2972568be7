#pragma once

// Paths as text, by the rules of either platform, whatever the platform the
// shell runs on: the page's `path` module and the file commands read paths
// this way. Nothing touches the file system.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "casement/paths.hpp"

namespace casement::detail::path_text {

using paths::PathStyle;

bool is_separator(char c, PathStyle style);
char separator(PathStyle style);

// The length of the root at the start: "/" on POSIX; on Windows "C:\",
// "C:" (drive-relative), "\" (rooted, no drive) or "\\server\share\".
std::size_t root_length(std::string_view text, PathStyle style);
bool is_absolute(std::string_view text, PathStyle style);

// The components after the root, empty ones and "." dropped, ".." kept.
std::vector<std::string_view> components(std::string_view text, PathStyle style);

// "." and ".." resolved, separators folded to the platform's; ".." never
// climbs above a root; a relative path keeps its leading "..". "" gives ".".
std::string normalize(std::string_view text, PathStyle style);
// Each part after the one before; a part with a root starts again from it.
std::string join(const std::vector<std::string>& parts, PathStyle style);
// The folder the path is in; nothing for a root or a bare name's "".
std::optional<std::string> dirname(std::string_view text, PathStyle style);
// The last component; nothing for a root.
std::optional<std::string> basename(std::string_view text, PathStyle style);
// The last component's extension without its dot; nothing when it has none
// (".bashrc" has none).
std::optional<std::string> extname(std::string_view text, PathStyle style);

}  // namespace casement::detail::path_text
