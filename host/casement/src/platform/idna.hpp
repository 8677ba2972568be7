#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "casement/ascii.hpp"

namespace casement::detail {

// The ASCII form of an internationalised domain name (UTF-8 in), by the
// platform's IDNA. Nothing when the name is not a valid domain or the
// platform has no IDNA: such a host then does not parse.
// An "xn--" label must be punycode that decodes to a label the mapping
// itself would produce: "xn--", "xn--abc-" (plain ASCII) and labels of
// characters the mapping changes or forbids are no domain.
std::optional<std::string> domain_to_ascii(std::string_view utf8);

// Whether a label is in the ASCII-compatible encoding ("xn--", any case).
inline bool is_ace_label(std::string_view label) {
  return label.size() >= 4 && ascii_lower(label.substr(0, 4)) == "xn--";
}

// The platform's two conversions that domain_to_ascii builds on (Linux:
// libidn2, UTS #46 nontransitional; Windows: the system's IdnToAscii and
// IdnToUnicode). Nothing when the platform refuses the name.
std::optional<std::string> platform_domain_to_ascii(std::string_view utf8);
std::optional<std::string> platform_domain_to_unicode(std::string_view ascii);

}  // namespace casement::detail
