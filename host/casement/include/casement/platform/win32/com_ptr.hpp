#pragma once

// An owning pointer to a COM interface: one reference, released once.

#include <unknwn.h>

#include <utility>

namespace casement::win32 {

template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  // Takes over a reference the caller already holds (an out-parameter's).
  explicit ComPtr(T* owned) noexcept : p_(owned) {}
  ComPtr(const ComPtr& other) noexcept : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~ComPtr() { reset(); }

  // A borrowed pointer, as a callback receives it: adds its own reference.
  static ComPtr borrow(T* p) noexcept {
    if (p) p->AddRef();
    return ComPtr(p);
  }

  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

  // For an out-parameter: drops what was held first.
  T** put() noexcept {
    reset();
    return &p_;
  }
  void** put_void() noexcept { return reinterpret_cast<void**>(put()); }

  T* release() noexcept { return std::exchange(p_, nullptr); }
  void reset() noexcept {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }

  // QueryInterface for `iid`, as interface U (whose IID the caller names,
  // since our own declarations carry no compiler-attached GUIDs).
  template <typename U>
  HRESULT query(REFIID iid, ComPtr<U>& out) const noexcept {
    if (!p_) return E_POINTER;
    return p_->QueryInterface(iid, out.put_void());
  }

 private:
  T* p_ = nullptr;
};

}  // namespace casement::win32
