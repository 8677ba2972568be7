#pragma once

// The IUnknown of a COM object of ours that implements one interface: an
// atomic reference count (the system may call from any thread) and a
// QueryInterface that answers IUnknown and the interface's own id.

#include <unknwn.h>

#include <atomic>

namespace casement::win32 {

template <class Interface>
class ComObject : public Interface {
 public:
  // `iid`: the interface's id, static data; null when only IUnknown is asked.
  explicit ComObject(const GUID* iid) noexcept : iid_(iid) {}
  virtual ~ComObject() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || (iid_ && IsEqualIID(iid, *iid_))) {
      *out = static_cast<Interface*>(this);
      this->AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<ULONG> refs_{1};
  const GUID* iid_;
};

}  // namespace casement::win32
