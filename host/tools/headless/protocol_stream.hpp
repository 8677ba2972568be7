#pragma once

#include <cstdio>

// Takes the process's standard output for the protocol: returns a stream on
// it that the programs the host starts do not inherit, and points standard
// output at standard error from then on. Falls back to stdout itself.
std::FILE* take_standard_output();
