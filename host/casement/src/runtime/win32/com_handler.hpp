#pragma once

// A COM handler object around a C++ callable, for the engine's completion
// and event handlers: it answers IUnknown and its own interface and lets no
// exception reach the engine.

#include <exception>
#include <string>
#include <utility>

#include "casement/log.hpp"
#include "casement/platform/win32/com_object.hpp"
#include "casement/platform/win32/com_ptr.hpp"
#include "runtime/win32/webview_abi.hpp"

namespace casement::runtime::win32 {

namespace handler_detail {
template <class M>
struct Invoke;
template <class C, class... Args>
struct Invoke<HRESULT (STDMETHODCALLTYPE C::*)(Args...)> {
  template <class Interface, class F>
  class Object final : public casement::win32::ComObject<Interface> {
   public:
    explicit Object(F fn) : casement::win32::ComObject<Interface>(&abi::iid_of<Interface>), fn_(std::move(fn)) {}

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
