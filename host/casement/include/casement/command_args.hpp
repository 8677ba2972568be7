#pragma once

// Reading a command's arguments, with the reader's own error texts. Pages
// match on them, so they are kept word for word:
// "invalid args `{key}` for command `{command}`: {reason}".

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "casement/error.hpp"
#include "casement/ipc.hpp"
#include "casement/json.hpp"

namespace casement {

// What a JSON value is, as the error texts name it: "null", "integer `5`",
// "floating point `2.5`", "boolean `true`", "string \"abc\"", "sequence",
// "map".
std::string describe_found(const Json& value);

// The reasons.
std::string invalid_type_text(const Json& found, std::string_view expected);
std::string invalid_value_text(const Json& found, std::string_view expected);
std::string invalid_length_text(std::size_t length, std::string_view expected);
std::string missing_key_text(std::string_view command, std::string_view key);

// "invalid args `{key}` for command `{command}`: {reason}": how a call with an
// unreadable argument is rejected.
std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason);

// Each reader gives the argument, or the whole rejection text. Absent and
// null are both "none" for the optional ones.
Result<std::optional<std::string>> read_optional_string(const Json& args, std::string_view command,
                                                        std::string_view key);
Result<std::optional<std::uint32_t>> read_optional_u32(const Json& args, std::string_view command,
                                                       std::string_view key);
// A required argument: present (null included), or the missing-key text.
Result<const Json*> read_required(const Json& args, std::string_view command, std::string_view key);

// The arguments of one call, read the same way by every module.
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
    return fail(ErrorCode::InvalidArgs, invalid_args_text(key, command_, reason));
  }
  std::string_view command() const { return command_; }

 private:
  std::string command_;
  const Json& args_;
};

}  // namespace casement
