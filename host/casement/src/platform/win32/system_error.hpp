#pragma once

#include <windows.h>

#include <string>

#include "casement/platform/win32/wide.hpp"

namespace casement::win32 {

// "{what}: {the system's text for the error} ({code})". Take the code with
// GetLastError before building `what`: building a text may change it. The
// system has no text for some codes (Wine for many): then the code alone.
inline std::string system_error(const std::string& what, DWORD error) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message(text ? text : L"", n);
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ' ||
                              message.back() == L'.'))
    message.pop_back();
  const std::string code = "(" + std::to_string(error) + ")";
  return what + ": " + (message.empty() ? "error " + code : from_wide(message) + " " + code);
}

}  // namespace casement::win32
