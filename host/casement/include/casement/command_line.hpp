#pragma once

#include <optional>
#include <string>
#include <vector>

#include "casement/error.hpp"

namespace casement {

// A process's command line: the program path as it was started, then each
// argument in order.
using CommandLine = std::vector<std::string>;

// The command line of this process, as the system holds it (bytes as given;
// on Linux from /proc/self/cmdline).
Result<CommandLine> own_command_line();

// `given` when there is one, else the process's own; empty when that cannot
// be read.
CommandLine command_line_or_own(const std::optional<CommandLine>& given);

}  // namespace casement
