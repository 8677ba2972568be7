#pragma once

// A COM handler object around a C++ callable, for the engine's completion
// and event handlers: it answers IUnknown and its own interface, counts its
// references atomically and lets no exception reach the engine.

#include <atomic>
#include <exception>
#include <string>
#include <utility>

#include "casement/log.hpp"
#include "casement/platform/win32/com_ptr.hpp"
#include "runtime/win32/webview_abi.hpp"

namespace casement::runtime::win32 {

namespace handler_detail {
template <class M>
struct Invoke;
template <class C, class... Args>
struct Invoke<HRESULT (STDMETHODCALLTYPE C::*)(Args...)> {
  template <class Interface, class F>
  class Object final : public Interface {
   public:
    explicit Object(F fn) : fn_(std::move(fn)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
      if (!out) return E_POINTER;
      if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, abi::iid_of<Interface>)) {
        *out = static_cast<Interface*>(this);
        AddRef();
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
    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
      try {
        return fn_(args...);
      } catch (const std::exception& e) {
        log::error(kLogTarget, std::string("a web view callback failed: ") + e.what());
      } catch (...) {
        log::error(kLogTarget, "a web view callback failed");
      }
      return E_FAIL;
    }

   private:
    std::atomic<ULONG> refs_{1};
    F fn_;
  };
};
}  // namespace handler_detail

// A new handler of `Interface` whose Invoke calls `fn` with Invoke's
// arguments; `fn` returns the HRESULT for the engine.
template <class Interface, class F>
casement::win32::ComPtr<Interface> make_handler(F fn) {
  using Object = typename handler_detail::Invoke<decltype(&Interface::Invoke)>::template Object<Interface, F>;
  return casement::win32::ComPtr<Interface>(new Object(std::move(fn)));
}

}  // namespace casement::runtime::win32
