#pragma once

// Byte-wise text: UTF-8, percent escapes and ASCII. Nothing here depends on
// the locale, so URLs, patterns and paths compare the same everywhere.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "casement/ascii.hpp"

namespace casement::detail {

// One step through UTF-8 text.
struct Utf8Step {
  char32_t code_point;  // when valid
  // The bytes taken: the whole sequence, or for an invalid one its maximal
  // subpart (the lead byte and the continuation bytes that could still have
  // completed it; one byte at least), the unit that one U+FFFD replaces.
  std::size_t length;
  bool valid;
};

// The step at `pos`, which must lie inside `text`.
Utf8Step decode_utf8(std::string_view text, std::size_t pos);

bool valid_utf8(std::string_view text);

// Decodes %XX escapes; nothing when an escape is broken or the result is not
// UTF-8.
std::optional<std::string> percent_decode(std::string_view text);
// Decodes %XX escapes as a URL's host is read: a broken escape stays as it is
// written, and the result may be any bytes.
std::string percent_decode_lenient(std::string_view text);
// Appends `c` as "%XX", the hex digits in upper case.
void append_percent_escape(std::string& out, unsigned char c);

// The ASCII part is public (casement/ascii.hpp): the product compares by it too.
using casement::ascii_lower;
using casement::hex_value;
using casement::is_ascii_alnum;
using casement::is_ascii_alpha;
using casement::is_ascii_digit;

}  // namespace casement::detail
