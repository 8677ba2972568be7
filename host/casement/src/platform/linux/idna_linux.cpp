#include <idn2.h>

#include <memory>

#include "platform/idna.hpp"

namespace casement::detail {

namespace {

using Owned = std::unique_ptr<char, decltype(&idn2_free)>;

}  // namespace

std::optional<std::string> platform_domain_to_ascii(std::string_view utf8) {
  const std::string input(utf8);
  char* out = nullptr;
  // NFC input and the UTS #46 mapping, as browsers apply to hosts.
  int rc = idn2_to_ascii_8z(input.c_str(), &out, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
  Owned owned(out, &idn2_free);
  if (rc != IDN2_OK || !out) return std::nullopt;
  return std::string(out);
}

std::optional<std::string> platform_domain_to_unicode(std::string_view ascii) {
  const std::string input(ascii);
  char* out = nullptr;
  int rc = idn2_to_unicode_8z8z(input.c_str(), &out, 0);
  Owned owned(out, &idn2_free);
  if (rc != IDN2_OK || !out) return std::nullopt;
  return std::string(out);
}

}  // namespace casement::detail
