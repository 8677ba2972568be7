#include "platform/idna.hpp"

namespace casement::detail {

namespace {

// An "xn--" label is valid when its decoding maps back to the same label:
// that refuses broken punycode and decodings the mapping would not produce.
// Punycode is read without regard to case; not every platform's decoder
// takes upper case.
bool valid_ace_label(std::string_view label) {
  auto unicode = platform_domain_to_unicode(ascii_lower(label));
  if (!unicode || unicode->empty()) return false;
  auto again = platform_domain_to_ascii(*unicode);
  return again && ascii_lower(*again) == ascii_lower(label);
}

}  // namespace

std::optional<std::string> domain_to_ascii(std::string_view utf8) {
  // A NUL would end the name early for the platform: what it checked would
  // not be the whole host.
  if (utf8.find('\0') != std::string_view::npos) return std::nullopt;
  auto ascii = platform_domain_to_ascii(utf8);
  if (!ascii) return std::nullopt;
  std::string_view rest = *ascii;
  for (;;) {
    auto dot = rest.find('.');
    auto label = rest.substr(0, dot);
    if (is_ace_label(label) && !valid_ace_label(label)) return std::nullopt;
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  return ascii;
}

}  // namespace casement::detail
