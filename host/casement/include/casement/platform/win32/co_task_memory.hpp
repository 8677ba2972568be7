#pragma once

// Memory the system hands out with CoTaskMemAlloc (known-folder paths,
// strings of COM calls): freed once with CoTaskMemFree. Some calls fill
// their out-parameter even when they fail, so take it over either way.

#include <objbase.h>

#include <utility>

namespace casement::win32 {

template <typename T>
class CoTaskMemory {
 public:
  CoTaskMemory() = default;
  explicit CoTaskMemory(T* owned) noexcept : p_(owned) {}
  CoTaskMemory(CoTaskMemory&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  CoTaskMemory& operator=(CoTaskMemory other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~CoTaskMemory() { reset(); }

  T* get() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  // For an out-parameter: frees what was held first.
  T** put() noexcept {
    reset();
    return &p_;
  }
  void reset() noexcept {
    if (T* p = std::exchange(p_, nullptr)) CoTaskMemFree(p);
  }

 private:
  T* p_ = nullptr;
};

}  // namespace casement::win32
