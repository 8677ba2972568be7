#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace casement::detail {

bool valid_utf8(std::string_view text);
// Decodes %XX escapes; nothing when an escape is broken or the result is not
// UTF-8.
std::optional<std::string> percent_decode(std::string_view text);

}  // namespace casement::detail
