#pragma once

// An owning kernel handle (a file, an event, a process...): closed once.
// Both of the system's "no handle" values count as empty, since CreateFileW
// answers INVALID_HANDLE_VALUE where most others answer null.

#include <windows.h>

#include <utility>

namespace casement::win32 {

class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE owned) noexcept : h_(owned) {}
  UniqueHandle(UniqueHandle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle other) noexcept {
    std::swap(h_, other.h_);
    return *this;
  }
  ~UniqueHandle() { reset(); }

  HANDLE get() const noexcept { return h_; }
  explicit operator bool() const noexcept { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
  HANDLE release() noexcept { return std::exchange(h_, nullptr); }
  void reset() noexcept {
    HANDLE h = std::exchange(h_, nullptr);
    if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }

 private:
  HANDLE h_ = nullptr;
};

}  // namespace casement::win32
