#pragma once

// Reading a command's arguments the way every shell module does, with the
// shell's argument error: "invalid args `{key}` for command `{command}`: {reason}".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "casement/error.hpp"
#include "casement/ipc.hpp"

namespace casement::detail {

std::string invalid_args_text(std::string_view command, std::string_view key, std::string_view reason);
// "command {command} missing required key {key}"
std::string missing_key_text(std::string_view command, std::string_view key);
// "invalid type: {found}, expected {expected}", {found} as the JSON reader
// describes a value: null, boolean `true`, integer `5`, floating point `2.5`,
// string "x", sequence, map.
std::string invalid_type_text(const Json& found, std::string_view expected);

class CommandArgs {
 public:
  CommandArgs(std::string_view command, const Invoke& call) : command_(command), args_(call.args()) {}

  Result<std::string> required_string(std::string_view key) const;
  Result<std::optional<std::string>> optional_string(std::string_view key) const;
  Result<std::uint64_t> required_u64(std::string_view key) const;
  // The value under `key`, or null when absent.
  Json value_or_null(std::string_view key) const;
  const Json* find(std::string_view key) const;

  std::unexpected<Error> error(std::string_view key, std::string_view reason) const {
    return fail(invalid_args_text(command_, key, reason));
  }
  std::string_view command() const { return command_; }

 private:
  std::string command_;
  const Json& args_;
};

}  // namespace casement::detail
