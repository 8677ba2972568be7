// The URL parser on any text. What a parsed URL prints must read back as the
// same URL: plugins act on the printed form of what they checked.

#include <cstdint>
#include <string_view>

#include "casement/url.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto url = casement::Url::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!url) return 0;
  const std::string text = url->to_string();
  (void)url->origin();
  auto again = casement::Url::parse(text);
  if (!again || *again != *url) __builtin_trap();
  // Printing is stable: the printed form is already normal.
  if (again->to_string() != text) __builtin_trap();
  return 0;
}
