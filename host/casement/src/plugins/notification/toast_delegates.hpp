#pragma once

// Our own event handlers for a toast's Activated and Dismissed events. The
// runtime calls them on threads of its own and may hand them across
// apartments, so they are agile: they marshal through the free-threaded
// marshaller, count references atomically, and answer only the interfaces
// such a delegate has. Each owns its callback and lets go of it (and of what
// it captured) with its last reference.

#include <atomic>
#include <functional>
#include <new>
#include <optional>
#include <utility>

#include "casement/platform/win32/com_ptr.hpp"
#include "casement/plugins/notification.hpp"
#include "core/guard.hpp"
#include "plugins/notification/toast_abi.hpp"

namespace casement::plugins::notification {

using win32::ComPtr;

template <class Handler>
class AgileDelegate : public Handler {
 public:
  AgileDelegate(const AgileDelegate&) = delete;
  AgileDelegate& operator=(const AgileDelegate&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    // IAgileObject has no methods of its own: the handler's pointer serves.
    if (iid == IID_IUnknown || iid == abi::kIidAgileObject || iid == own_iid_) {
      *out = static_cast<Handler*>(this);
      AddRef();
      return S_OK;
    }
    if (iid == IID_IMarshal && marshaller_) return marshaller_->QueryInterface(iid, out);
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }

  // Aggregates the free-threaded marshaller, whose IMarshal then counts on
  // this object; once, right after construction.
  HRESULT aggregate_marshaller() noexcept { return CoCreateFreeThreadedMarshaler(this, &marshaller_); }

 protected:
  explicit AgileDelegate(const IID& own_iid) : own_iid_(own_iid) {}
  virtual ~AgileDelegate() {
    if (marshaller_) marshaller_->Release();
  }

 private:
  const IID& own_iid_;
  std::atomic<ULONG> references_{1};
  IUnknown* marshaller_ = nullptr;
};

// A new delegate of type D with one reference, owned by `out`.
template <class D, class Handler, class... Args>
HRESULT make_delegate(ComPtr<Handler>& out, Args&&... args) {
  auto* made = new (std::nothrow) D(std::forward<Args>(args)...);
  if (!made) return E_OUTOFMEMORY;
  ComPtr<Handler> owned(made);
  if (const HRESULT hr = made->aggregate_marshaller(); FAILED(hr)) return hr;
  out = std::move(owned);
  return S_OK;
}

class ActivatedDelegate final : public AgileDelegate<abi::IToastActivatedHandler> {
 public:
  explicit ActivatedDelegate(std::function<void()> activated)
      : AgileDelegate(abi::kIidToastActivatedHandler), activated_(std::move(activated)) {}

  // The activation's arguments would name a button or a launch argument;
  // the toast has neither.
  HRESULT STDMETHODCALLTYPE Invoke(abi::IToastNotification*, IInspectable*) override {
    if (activated_) core::guarded("a toast's activation", activated_);
    return S_OK;
  }

 private:
  std::function<void()> activated_;
};

class DismissedDelegate final : public AgileDelegate<abi::IToastDismissedHandler> {
 public:
  explicit DismissedDelegate(std::function<void(std::optional<DismissalReason>)> dismissed)
      : AgileDelegate(abi::kIidToastDismissedHandler), dismissed_(std::move(dismissed)) {}

  HRESULT STDMETHODCALLTYPE Invoke(abi::IToastNotification*, abi::IToastDismissedEventArgs* args) override {
    std::optional<DismissalReason> reason;
    INT32 value = -1;
    if (args && SUCCEEDED(args->get_Reason(&value))) {
      switch (value) {
        case abi::kDismissedByUser: reason = DismissalReason::ByUser; break;
        case abi::kDismissedByApplication: reason = DismissalReason::ByApplication; break;
        case abi::kDismissedByTimeout: reason = DismissalReason::TimedOut; break;
        default: break;
      }
    }
    if (dismissed_) core::guarded("a toast's dismissal", [&] { dismissed_(reason); });
    return S_OK;
  }

 private:
  std::function<void(std::optional<DismissalReason>)> dismissed_;
};

}  // namespace casement::plugins::notification
