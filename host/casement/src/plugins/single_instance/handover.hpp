#pragma once

// The data a second launch hands to the running instance, the same on every
// platform: UTF-8 text without a terminating zero, the working directory,
// then "|" and each command-line item (the program path first).

#include <string>
#include <string_view>

#include "casement/command_line.hpp"

namespace casement::plugins::single_instance {

struct Handover {
  std::string cwd;
  CommandLine args;  // program path first
  friend bool operator==(const Handover&, const Handover&) = default;
};

std::string encode_handover(std::string_view cwd, const CommandLine& args);

// Exactly the bytes received, decoded as UTF-8 with invalid sequences
// replaced, split at every "|": the first piece is the working directory, the
// others are the arguments. An item that held "|" arrives as several.
Handover decode_handover(std::string_view bytes);

}  // namespace casement::plugins::single_instance
