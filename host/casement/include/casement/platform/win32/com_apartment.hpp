#pragma once

// COM for the current thread for the length of a scope: initialised with the
// model asked for, and uninitialised only when this scope's call counted
// (S_OK and S_FALSE count; a thread already in the other apartment does not,
// and COM is usable there all the same).

#include <objbase.h>

namespace casement::win32 {

class ComApartment {
 public:
  explicit ComApartment(DWORD model) noexcept : hr_(CoInitializeEx(nullptr, model)) {}
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }

  HRESULT result() const noexcept { return hr_; }
  // COM can be used on this thread (initialised here or already, in either model).
  bool usable() const noexcept { return SUCCEEDED(hr_) || hr_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT hr_;
};

}  // namespace casement::win32
