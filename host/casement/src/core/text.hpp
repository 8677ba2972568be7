#pragma once

// Byte-wise text: UTF-8, percent escapes and ASCII. Nothing here depends on
// the locale, so URLs, patterns and paths compare the same everywhere.

#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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

// The value of a hex digit, or -1.
constexpr int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr bool is_ascii_alpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_alnum(char c) { return is_ascii_alpha(c) || is_ascii_digit(c); }

// A byte or a code point: only A to Z change.
template <class Char>
  requires std::same_as<Char, char> || std::same_as<Char, char32_t>
constexpr Char ascii_lower(Char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Char>(c + ('a' - 'A')) : c;
}
std::string ascii_lower(std::string_view text);

}  // namespace casement::detail
