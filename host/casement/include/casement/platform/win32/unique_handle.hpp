#pragma once

// A kernel object's handle (mutex, process, token, ...): closed once, when the
// object goes. Calls that fail give NULL or INVALID_HANDLE_VALUE; both are
// held as empty. (The pseudo-handle of GetCurrentProcess is never held.)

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

  void reset(HANDLE owned = nullptr) noexcept {
    if (HANDLE old = std::exchange(h_, owned == INVALID_HANDLE_VALUE ? nullptr : owned)) CloseHandle(old);
  }

 private:
  HANDLE h_ = nullptr;
};

}  // namespace casement::win32
