#pragma once

// One owner for a handle of the system that a function of its own closes
// (HICON: DestroyIcon, HKEY: RegCloseKey, HMODULE: FreeLibrary ...).

#include <windows.h>

#include <utility>

namespace casement::win32 {

template <class Handle, auto Close>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(Handle h) noexcept : h_(h) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : h_(std::exchange(other.h_, Handle{})) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(std::exchange(other.h_, Handle{}));
    return *this;
  }
  ~UniqueHandle() { reset(); }

  Handle get() const noexcept { return h_; }
  explicit operator bool() const noexcept { return h_ != Handle{}; }
  Handle* put() noexcept {
    reset();
    return &h_;
  }
  Handle release() noexcept { return std::exchange(h_, Handle{}); }
  void reset(Handle h = Handle{}) noexcept {
    if (Handle old = std::exchange(h_, h); old != Handle{}) Close(old);
  }

 private:
  Handle h_{};
};

using UniqueIcon = UniqueHandle<HICON, DestroyIcon>;
using UniqueKey = UniqueHandle<HKEY, RegCloseKey>;
using UniqueModule = UniqueHandle<HMODULE, FreeLibrary>;

}  // namespace casement::win32
