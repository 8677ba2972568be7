#pragma once

// A command line for CreateProcessW that the new process splits back into
// the same arguments (CommandLineToArgvW's and the C runtime's rules).

#include <string>
#include <string_view>

#include "casement/command_line.hpp"

namespace casement::plugins::process {

// `args[0]` is the program: read up to the next quote, never unescaped, so
// it is quoted whole (a program name holding a quote is replaced by
// `program`); each other argument is quoted when it is empty or holds a
// blank or a quote, with the backslashes before a quote doubled.
std::wstring windows_command_line(const CommandLine& args, const std::wstring& program);

// One argument as the command line holds it (quoted where it must be).
std::wstring quote_argument(std::wstring_view arg);

}  // namespace casement::plugins::process
