#include "casement/platform/win32/hresult_text.hpp"

#include <cstdio>
#include <string_view>

#include "platform/win32/system_error.hpp"

namespace casement::win32 {

namespace {

// Codes that COM and the Windows runtime return and for which Wine 8 has no
// message text (Windows has one for each: these are its words).
struct KnownCode {
  HRESULT hr;
  std::string_view text;
};
constexpr KnownCode kKnownCodes[] = {
    {static_cast<HRESULT>(0x80004001), "Not implemented"},
    {static_cast<HRESULT>(0x80004002), "No such interface supported"},
    {static_cast<HRESULT>(0x80004003), "Invalid pointer"},
    {static_cast<HRESULT>(0x80004005), "Unspecified error"},
    {static_cast<HRESULT>(0x8000000E), "A method was called at an unexpected time."},
    {static_cast<HRESULT>(0x8000FFFF), "Catastrophic failure"},
    {static_cast<HRESULT>(0x80010106), "Cannot change thread mode after it is set."},
    {static_cast<HRESULT>(0x80040111), "ClassFactory cannot supply requested class"},
    {static_cast<HRESULT>(0x80040154), "Class not registered"},
    {static_cast<HRESULT>(0x800401F0), "CoInitialize has not been called."},
};

}  // namespace

std::string hresult_message(HRESULT hr) {
  if (std::string text = system_message(static_cast<DWORD>(hr)); !text.empty()) return text;
  for (const auto& known : kKnownCodes)
    if (known.hr == hr) return std::string(known.text);
  return "Unknown error";
}

std::string hresult_code(HRESULT hr) {
  char code[11];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(static_cast<ULONG>(hr)));
  return code;
}

std::string windows_api_error(HRESULT hr) { return "Windows API error: " + hresult_message(hr) + " (" + hresult_code(hr) + ")"; }

}  // namespace casement::win32
