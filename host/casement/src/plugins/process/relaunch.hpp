#pragma once

#include "casement/command_line.hpp"
#include "casement/error.hpp"

namespace casement::plugins::process {

// Starts this program's executable again with `args` (the command line,
// program path first; the path is taken from the system, not from args[0]),
// as a process of its own that nothing here waits for.
Result<void> relaunch(const CommandLine& args);

}  // namespace casement::plugins::process
