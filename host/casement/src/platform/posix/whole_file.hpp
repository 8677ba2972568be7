#pragma once

// Whole files read and written through close-on-exec descriptors: the
// standard streams keep theirs open across an exec, and a program started
// by another thread meanwhile would inherit them.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace casement::posix {

// The file's bytes; nothing when it cannot be opened or read (errno says
// why).
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

// Makes or truncates the file (mode 0666 less the umask) and writes `text`;
// false on failure (errno says why).
bool write_whole_file(const std::filesystem::path& path, std::string_view text);

}  // namespace casement::posix
