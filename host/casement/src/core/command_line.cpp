#include "casement/command_line.hpp"

namespace casement {

CommandLine command_line_or_own(const std::optional<CommandLine>& given) {
  if (given) return *given;
  return own_command_line().value_or(CommandLine{});
}

}  // namespace casement
