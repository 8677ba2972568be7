#include <windows.h>

#include "casement/platform/win32/wide.hpp"
#include "platform/idna.hpp"

namespace casement::detail {

namespace {

using Convert = int(WINAPI*)(DWORD, LPCWSTR, int, LPWSTR, int);

// Flags 0: unassigned code points refused, and no STD3 rule, so that a host
// such as "a_b.example" stays a host; the URL parser checks its own
// forbidden characters.
std::optional<std::string> convert(Convert convert, std::string_view utf8) {
  const std::wstring input = win32::to_wide(utf8);
  if (input.empty()) return std::nullopt;
  const int size = static_cast<int>(input.size());
  const int n = convert(0, input.data(), size, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  if (convert(0, input.data(), size, out.data(), n) != n) return std::nullopt;
  return win32::from_wide(out);
}

}  // namespace

std::optional<std::string> platform_domain_to_ascii(std::string_view utf8) { return convert(&IdnToAscii, utf8); }

std::optional<std::string> platform_domain_to_unicode(std::string_view ascii) {
  return convert(&IdnToUnicode, ascii);
}

}  // namespace casement::detail
