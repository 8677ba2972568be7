#pragma once

// Reading the page's command arguments, with the reader's own error texts:
// the page's code matches on them, so they are kept word for word.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "casement/error.hpp"
#include "casement/json.hpp"

namespace tessle::host {

// What a JSON value is, as the error texts name it: "null", "integer `5`",
// "floating point `2.5`", "boolean `true`", "string \"abc\"", "sequence",
// "map".
std::string describe_found(const casement::Json& value);

// The reasons.
std::string invalid_type_text(const casement::Json& found, std::string_view expected);
std::string invalid_value_text(const casement::Json& found, std::string_view expected);
std::string invalid_length_text(std::size_t length, std::string_view expected);
std::string missing_key_text(std::string_view command, std::string_view key);

// "invalid args `{key}` for command `{command}`: {reason}": how a call with an
// unreadable argument is rejected.
std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason);

// Each reader gives the argument, or the whole rejection text. Absent and
// null are both "none" for the optional ones.
casement::Result<std::optional<std::string>> read_optional_string(const casement::Json& args,
                                                                  std::string_view command, std::string_view key);
casement::Result<std::optional<std::uint32_t>> read_optional_u32(const casement::Json& args, std::string_view command,
                                                                 std::string_view key);
// A required argument: present (null included), or the missing-key text.
casement::Result<const casement::Json*> read_required(const casement::Json& args, std::string_view command,
                                                      std::string_view key);

}  // namespace tessle::host
