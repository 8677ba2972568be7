#pragma once

// The system's text for a Windows error code, as UTF-8.

#include <windows.h>

#include <string>

#include "casement/platform/win32/wide.hpp"

namespace casement::win32 {

// The system's message for `code` without its line end; empty when the
// system has none.
inline std::string system_message(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
      0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text(buffer ? buffer : L"", n);
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  return from_wide(text);
}

// "{system's message} (os error {code})", as the POSIX side words it; the
// code alone when the system has no message.
inline std::string system_error_text(DWORD code = GetLastError()) {
  std::string message = system_message(code);
  std::string suffix = "(os error " + std::to_string(code) + ")";
  return message.empty() ? suffix : message + " " + suffix;
}

}  // namespace casement::win32
