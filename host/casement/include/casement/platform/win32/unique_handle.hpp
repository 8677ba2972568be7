#pragma once

// An owning kernel handle (an event, a process, a thread), closed once.

#include <windows.h>

#include <utility>

namespace casement::win32 {

class UniqueHandle {
 public:
  UniqueHandle() = default;
  // Takes the handle over; a null one and INVALID_HANDLE_VALUE hold nothing.
  explicit UniqueHandle(HANDLE owned) noexcept : h_(owned == INVALID_HANDLE_VALUE ? nullptr : owned) {}
  UniqueHandle(UniqueHandle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle other) noexcept {
    std::swap(h_, other.h_);
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  ~UniqueHandle() { reset(); }

  HANDLE get() const noexcept { return h_; }
  explicit operator bool() const noexcept { return h_ != nullptr; }
  void reset() noexcept {
    if (HANDLE h = std::exchange(h_, nullptr)) CloseHandle(h);
  }

 private:
  HANDLE h_ = nullptr;
};

}  // namespace casement::win32
