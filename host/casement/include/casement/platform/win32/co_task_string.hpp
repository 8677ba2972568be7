#pragma once

// A wide string that a COM call returned through an LPWSTR* out-parameter:
// the callee allocated it with CoTaskMemAlloc, we free it once.

#include <objbase.h>

#include <string>
#include <utility>

#include "casement/platform/win32/wide.hpp"

namespace casement::win32 {

class CoTaskString {
 public:
  CoTaskString() = default;
  CoTaskString(const CoTaskString&) = delete;
  CoTaskString& operator=(const CoTaskString&) = delete;
  CoTaskString(CoTaskString&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ~CoTaskString() { CoTaskMemFree(p_); }

  LPWSTR* put() noexcept {
    CoTaskMemFree(std::exchange(p_, nullptr));
    return &p_;
  }
  const wchar_t* get() const noexcept { return p_ ? p_ : L""; }
  bool empty() const noexcept { return !p_ || !*p_; }
  std::string utf8() const { return from_wide(get()); }

 private:
  LPWSTR p_ = nullptr;
};

// A copy in CoTaskMemAlloc memory, for an LPWSTR* that we answer.
inline HRESULT co_task_copy(std::wstring_view text, LPWSTR* out) noexcept {
  if (!out) return E_POINTER;
  auto* p = static_cast<wchar_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (!p) return E_OUTOFMEMORY;
  text.copy(p, text.size());
  p[text.size()] = L'\0';
  *out = p;
  return S_OK;
}

}  // namespace casement::win32
