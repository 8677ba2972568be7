#pragma once

// Byte-wise ASCII text: what names, schemes, tags and Windows paths compare
// by, and markup escaping.
// Nothing here depends on the locale (which the toolkit sets for the whole
// process), so the same text compares the same everywhere.

#include <concepts>
#include <string>
#include <string_view>

namespace casement {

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
// Space, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool is_ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A byte or a code point: only A to Z change.
template <class Char>
  requires std::same_as<Char, char> || std::same_as<Char, char32_t>
constexpr Char ascii_lower(Char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Char>(c + ('a' - 'A')) : c;
}
std::string ascii_lower(std::string_view text);
// Equal when compared with A to Z as a to z (header and scheme names).
bool ascii_iequals(std::string_view a, std::string_view b);
// Without the spaces and tabs at either end (header values, settings lines).
std::string_view trim_blanks(std::string_view text);

// `text` with &, <, >, " and ' written as entities: safe as XML or HTML text
// and inside a quoted attribute.
std::string markup_escaped(std::string_view text);

}  // namespace casement
