#include <idn2.h>

#include <cstdlib>
#include <memory>

#include "casement/ascii.hpp"
#include "platform/idna.hpp"

namespace casement::detail {

namespace {

using Owned = std::unique_ptr<char, decltype(&idn2_free)>;

std::optional<std::string> to_ascii(const std::string& input) {
  char* out = nullptr;
  // NFC input and the UTS #46 mapping, as browsers apply to hosts.
  int rc = idn2_to_ascii_8z(input.c_str(), &out, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
  Owned owned(out, &idn2_free);
  if (rc != IDN2_OK || !out) return std::nullopt;
  return std::string(out);
}

// An "xn--" label is valid when its decoding maps back to the same label:
// that refuses broken punycode and decodings the mapping would not produce.
bool valid_ace_label(std::string_view label) {
  std::string input(label);
  char* out = nullptr;
  int rc = idn2_to_unicode_8z8z(input.c_str(), &out, 0);
  Owned owned(out, &idn2_free);
  if (rc != IDN2_OK || !out || *out == '\0') return false;
  auto again = to_ascii(out);
  return again && ascii_lower(*again) == ascii_lower(label);
}

}  // namespace

std::optional<std::string> domain_to_ascii(std::string_view utf8) {
  auto ascii = to_ascii(std::string(utf8));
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
