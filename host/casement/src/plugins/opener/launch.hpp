#pragma once

#include <string>

#include "casement/error.hpp"

namespace casement::plugins::opener {

// Starts `program` (looked up on PATH; empty: the system's opener) with
// `target` as its one argument, without a shell, and returns once it runs;
// the program is reaped in the background, whatever it does. Fails when it
// cannot be started.
Result<void> launch_detached(const std::string& program, const std::string& target);

}  // namespace casement::plugins::opener
