#pragma once

// An owning Windows runtime string (HSTRING): made once, deleted once. The
// empty string is the null HSTRING, which needs no deleting.

#include <hstring.h>
#include <winstring.h>

#include <string>
#include <string_view>
#include <utility>

#include "casement/platform/win32/wide.hpp"

namespace casement::win32 {

class HString {
 public:
  HString() = default;
  HString(const HString&) = delete;
  HString& operator=(const HString&) = delete;
  HString(HString&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  HString& operator=(HString&& other) noexcept {
    std::swap(h_, other.h_);
    return *this;
  }
  ~HString() {
    if (h_) WindowsDeleteString(h_);
  }

  // A copy of `text`; fails only when memory runs out.
  static HRESULT make(std::wstring_view text, HString& out) noexcept {
    HSTRING made = nullptr;
    const HRESULT hr = WindowsCreateString(text.data(), static_cast<UINT32>(text.size()), &made);
    out = HString();
    out.h_ = made;
    return hr;
  }
  static HRESULT make_utf8(std::string_view text, HString& out) { return make(to_wide(text), out); }

  HSTRING get() const noexcept { return h_; }
  // For an out-parameter that hands over a string.
  HSTRING* put() noexcept {
    *this = HString();
    return &h_;
  }

 private:
  HSTRING h_ = nullptr;
};

// The text of a borrowed HSTRING, as UTF-8.
inline std::string hstring_utf8(HSTRING h) {
  UINT32 length = 0;
  const wchar_t* raw = WindowsGetStringRawBuffer(h, &length);
  return from_wide(std::wstring_view(raw, length));
}

}  // namespace casement::win32
