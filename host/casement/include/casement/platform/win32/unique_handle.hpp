#pragma once

// Owners of the system's handles, each closed once.
//   UniqueHandle: a kernel object's handle (mutex, process, token, file...).
//     Calls that fail give NULL or INVALID_HANDLE_VALUE; both are held as
//     empty. (The pseudo-handle of GetCurrentProcess is never held.)
//   OwnedHandle<Handle, Close>: a handle that a function of its own closes
//     (HICON: DestroyIcon, HKEY: RegCloseKey, HMODULE: FreeLibrary ...).

#include <windows.h>

#include <utility>

namespace casement::win32 {

class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE owned) noexcept : h_(owned == INVALID_HANDLE_VALUE ? nullptr : owned) {}
  UniqueHandle(UniqueHandle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(std::exchange(other.h_, nullptr));
    return *this;
  }
  ~UniqueHandle() { reset(); }

  HANDLE get() const noexcept { return h_; }
  explicit operator bool() const noexcept { return h_ != nullptr; }

  // For an out-parameter: drops what was held first.
  HANDLE* put() noexcept {
    reset();
    return &h_;
  }

  HANDLE release() noexcept { return std::exchange(h_, nullptr); }

  void reset(HANDLE owned = nullptr) noexcept {
    if (HANDLE old = std::exchange(h_, owned == INVALID_HANDLE_VALUE ? nullptr : owned)) CloseHandle(old);
  }

 private:
  HANDLE h_ = nullptr;
};

template <class Handle, auto Close>
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(Handle h) noexcept : h_(h) {}
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  OwnedHandle(OwnedHandle&& other) noexcept : h_(std::exchange(other.h_, Handle{})) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) reset(std::exchange(other.h_, Handle{}));
    return *this;
  }
  ~OwnedHandle() { reset(); }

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

using UniqueIcon = OwnedHandle<HICON, DestroyIcon>;
using UniqueKey = OwnedHandle<HKEY, RegCloseKey>;
using UniqueModule = OwnedHandle<HMODULE, FreeLibrary>;

}  // namespace casement::win32
