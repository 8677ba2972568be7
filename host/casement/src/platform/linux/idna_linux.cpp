#include <idn2.h>

#include <cstdlib>
#include <memory>

#include "platform/idna.hpp"

namespace casement::detail {

std::optional<std::string> domain_to_ascii(std::string_view utf8) {
  std::string input(utf8);
  char* out = nullptr;
  // NFC input and the UTS #46 mapping, as browsers apply to hosts.
  int rc = idn2_to_ascii_8z(input.c_str(), &out, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
  std::unique_ptr<char, decltype(&idn2_free)> owned(out, &idn2_free);
  if (rc != IDN2_OK || !out) return std::nullopt;
  return std::string(out);
}

}  // namespace casement::detail
