#pragma once

// Texts for the failure codes (HRESULT) of COM and the Windows runtime, for
// errors that people read.

#include <windows.h>

#include <string>

namespace casement::win32 {

// The system's message for `hr` (without its line break), or one of our own
// where the system has none: Wine has no text for many COM and runtime codes.
std::string hresult_message(HRESULT hr);

// "0x80040154".
std::string hresult_code(HRESULT hr);

// "Windows API error: {message} ({code})".
std::string windows_api_error(HRESULT hr);

}  // namespace casement::win32
