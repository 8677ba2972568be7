#pragma once

// A toast service of our own in place of the Windows runtime's (Wine has no
// toast classes): it hands out the manager, the notifier, the XML document
// and the toast, records what it was given, keeps every shown toast with its
// handlers as the system does, and fires their events from threads of its
// own. Any step can be made to fail with a code.

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "casement/platform/win32/com_ptr.hpp"
#include "casement/platform/win32/hstring.hpp"
#include "plugins/notification/toast_abi.hpp"
#include "plugins/notification/toast_activation.hpp"

namespace test_support {

namespace toast_abi = casement::plugins::notification::abi;
using casement::win32::ComPtr;

template <class I>
const IID& iid_of();
template <>
inline const IID& iid_of<toast_abi::IToastNotificationManagerStatics>() {
  return toast_abi::kIidToastNotificationManagerStatics;
}
template <>
inline const IID& iid_of<toast_abi::IToastNotifier>() { return toast_abi::kIidToastNotifier; }
template <>
inline const IID& iid_of<toast_abi::IXmlDocument>() { return toast_abi::kIidXmlDocument; }
template <>
inline const IID& iid_of<toast_abi::IXmlDocumentIO>() { return toast_abi::kIidXmlDocumentIO; }
template <>
inline const IID& iid_of<toast_abi::IToastNotificationFactory>() { return toast_abi::kIidToastNotificationFactory; }
template <>
inline const IID& iid_of<toast_abi::IToastNotification>() { return toast_abi::kIidToastNotification; }
template <>
inline const IID& iid_of<toast_abi::IToastDismissedEventArgs>() { return toast_abi::kIidToastDismissedEventArgs; }

// A runtime object with the interfaces given, the first being its identity.
template <class First, class... More>
class Inspectable : public First, public More... {
 public:
  virtual ~Inspectable() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == toast_abi::kIidInspectable || iid == iid_of<First>()) {
      *out = static_cast<First*>(this);
    } else if (!((iid == iid_of<More>() ? (*out = static_cast<More*>(this), true) : false) || ...)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetIids(ULONG*, IID**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel*) override { return E_NOTIMPL; }

 private:
  std::atomic<ULONG> references_{1};
};

// The object's references other than the caller's `held` ones.
inline ULONG other_references(IUnknown* object, ULONG held = 1) {
  object->AddRef();
  return object->Release() - held;
}

class StandInToastService final : public casement::plugins::notification::ToastActivation {
 public:
  // Where a show can be made to fail.
  enum class Step { ManagerFactory, Notifier, Document, LoadXml, ToastFactory, Toast, AddActivated, AddDismissed, Show };

  struct DismissArgs {
    std::optional<INT32> reason;  // none: the event comes without arguments
    bool read_fails = false;
  };

  StandInToastService() : state_(std::make_shared<State>()) {}

  void fail_at(Step step, HRESULT hr) {
    std::lock_guard lock(state_->mutex);
    state_->failing = step;
    state_->failure = hr;
  }

  std::vector<std::string> documents() const { return locked(&State::documents); }
  std::vector<std::string> app_ids() const { return locked(&State::app_ids); }
  std::size_t shown() const { return locked(&State::shown).size(); }

  // The handlers that the n-th shown toast holds (null when none).
  ComPtr<toast_abi::IToastActivatedHandler> activated_handler(std::size_t n) const { return toast(n)->activated; }
  ComPtr<toast_abi::IToastDismissedHandler> dismissed_handler(std::size_t n) const { return toast(n)->dismissed; }
  IUnknown* toast_object(std::size_t n) const { return static_cast<toast_abi::IToastNotification*>(toast(n).get()); }

  // Fire the n-th shown toast's events on a thread of the service's own, as
  // the system does; the handler's answer.
  HRESULT activate(std::size_t n) const {
    auto t = toast(n);
    ComPtr<IInspectable> args(new Args());
    return on_other_thread([&] { return t->activated->Invoke(t.get(), args.get()); });
  }
  HRESULT dismiss(std::size_t n, DismissArgs how) const {
    auto t = toast(n);
    ComPtr<toast_abi::IToastDismissedEventArgs> args;
    if (how.reason) args = ComPtr<toast_abi::IToastDismissedEventArgs>(new DismissedArgs(*how.reason, how.read_fails));
    return on_other_thread([&] { return t->dismissed->Invoke(t.get(), args.get()); });
  }

  // The service lets go of every toast it showed, with their handlers.
  void forget() {
    std::vector<ComPtr<Toast>> gone;
    std::lock_guard lock(state_->mutex);
    gone.swap(state_->shown);
  }

  HRESULT get_activation_factory(HSTRING class_id, REFIID iid, void** factory) override {
    const std::string name = casement::win32::hstring_utf8(class_id);
    ComPtr<IInspectable> made;
    if (name == "Windows.UI.Notifications.ToastNotificationManager") {
      if (HRESULT hr = state_->check(Step::ManagerFactory); FAILED(hr)) return hr;
      made = ComPtr<IInspectable>(new Manager(state_));
    } else if (name == "Windows.UI.Notifications.ToastNotification") {
      if (HRESULT hr = state_->check(Step::ToastFactory); FAILED(hr)) return hr;
      made = ComPtr<IInspectable>(new Factory(state_));
    } else {
      return REGDB_E_CLASSNOTREG;
    }
    return made->QueryInterface(iid, factory);
  }

  HRESULT activate_instance(HSTRING class_id, IInspectable** instance) override {
    if (casement::win32::hstring_utf8(class_id) != "Windows.Data.Xml.Dom.XmlDocument") return REGDB_E_CLASSNOTREG;
    if (HRESULT hr = state_->check(Step::Document); FAILED(hr)) return hr;
    *instance = static_cast<toast_abi::IXmlDocument*>(new Document(state_));
    return S_OK;
  }

 private:
  struct Toast;

  struct State {
    mutable std::mutex mutex;
    std::optional<Step> failing;
    HRESULT failure = S_OK;
    std::vector<std::string> documents;
    std::vector<std::string> app_ids;
    std::vector<ComPtr<Toast>> shown;

    HRESULT check(Step step) {
      std::lock_guard lock(mutex);
      return failing == step ? failure : S_OK;
    }
  };
  using SharedState = std::shared_ptr<State>;

  struct Toast final : Inspectable<toast_abi::IToastNotification> {
    explicit Toast(SharedState s) : state(std::move(s)) {}
    HRESULT STDMETHODCALLTYPE get_Content(toast_abi::IXmlDocument**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ExpirationTime(IInspectable*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ExpirationTime(IInspectable**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE add_Dismissed(toast_abi::IToastDismissedHandler* handler,
                                            EventRegistrationToken* token) override {
      if (HRESULT hr = state->check(Step::AddDismissed); FAILED(hr)) return hr;
      dismissed = ComPtr<toast_abi::IToastDismissedHandler>::borrow(handler);
      token->value = 2;
      return S_OK;
    }
    HRESULT STDMETHODCALLTYPE remove_Dismissed(EventRegistrationToken) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE add_Activated(toast_abi::IToastActivatedHandler* handler,
                                            EventRegistrationToken* token) override {
      if (HRESULT hr = state->check(Step::AddActivated); FAILED(hr)) return hr;
      activated = ComPtr<toast_abi::IToastActivatedHandler>::borrow(handler);
      token->value = 1;
      return S_OK;
    }
    HRESULT STDMETHODCALLTYPE remove_Activated(EventRegistrationToken) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE add_Failed(IUnknown*, EventRegistrationToken*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE remove_Failed(EventRegistrationToken) override { return E_NOTIMPL; }

    SharedState state;
    ComPtr<toast_abi::IToastActivatedHandler> activated;
    ComPtr<toast_abi::IToastDismissedHandler> dismissed;
  };

  struct Notifier final : Inspectable<toast_abi::IToastNotifier> {
    explicit Notifier(SharedState s) : state(std::move(s)) {}
    HRESULT STDMETHODCALLTYPE Show(toast_abi::IToastNotification* notification) override {
      if (HRESULT hr = state->check(Step::Show); FAILED(hr)) return hr;
      std::lock_guard lock(state->mutex);
      state->shown.push_back(ComPtr<Toast>::borrow(static_cast<Toast*>(notification)));
      return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Hide(toast_abi::IToastNotification*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Setting(INT32*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AddToSchedule(IInspectable*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RemoveFromSchedule(IInspectable*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetScheduledToastNotifications(IInspectable**) override { return E_NOTIMPL; }
    SharedState state;
  };

  struct Manager final : Inspectable<toast_abi::IToastNotificationManagerStatics> {
    explicit Manager(SharedState s) : state(std::move(s)) {}
    HRESULT STDMETHODCALLTYPE CreateToastNotifier(toast_abi::IToastNotifier**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateToastNotifierWithId(HSTRING app_id, toast_abi::IToastNotifier** out) override {
      if (HRESULT hr = state->check(Step::Notifier); FAILED(hr)) return hr;
      {
        std::lock_guard lock(state->mutex);
        state->app_ids.push_back(casement::win32::hstring_utf8(app_id));
      }
      *out = new Notifier(state);
      return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTemplateContent(INT32, toast_abi::IXmlDocument**) override { return E_NOTIMPL; }
    SharedState state;
  };

  struct Document final : Inspectable<toast_abi::IXmlDocument, toast_abi::IXmlDocumentIO> {
    explicit Document(SharedState s) : state(std::move(s)) {}
    HRESULT STDMETHODCALLTYPE LoadXml(HSTRING xml) override {
      if (HRESULT hr = state->check(Step::LoadXml); FAILED(hr)) return hr;
      std::lock_guard lock(state->mutex);
      state->documents.push_back(casement::win32::hstring_utf8(xml));
      return S_OK;
    }
    HRESULT STDMETHODCALLTYPE LoadXmlWithSettings(HSTRING, IInspectable*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SaveToFileAsync(IInspectable*, IInspectable**) override { return E_NOTIMPL; }
    SharedState state;
  };

  struct Factory final : Inspectable<toast_abi::IToastNotificationFactory> {
    explicit Factory(SharedState s) : state(std::move(s)) {}
    HRESULT STDMETHODCALLTYPE CreateToastNotification(toast_abi::IXmlDocument* content,
                                                      toast_abi::IToastNotification** out) override {
      if (HRESULT hr = state->check(Step::Toast); FAILED(hr)) return hr;
      if (!content) return E_POINTER;
      *out = new Toast(state);
      return S_OK;
    }
    SharedState state;
  };

  struct Args final : Inspectable<toast_abi::IXmlDocument> {};  // any object will do

  struct DismissedArgs final : Inspectable<toast_abi::IToastDismissedEventArgs> {
    DismissedArgs(INT32 r, bool fails) : reason(r), read_fails(fails) {}
    HRESULT STDMETHODCALLTYPE get_Reason(INT32* out) override {
      if (read_fails) return E_FAIL;
      *out = reason;
      return S_OK;
    }
    INT32 reason;
    bool read_fails;
  };

  ComPtr<Toast> toast(std::size_t n) const {
    std::lock_guard lock(state_->mutex);
    return n < state_->shown.size() ? state_->shown[n] : ComPtr<Toast>();
  }

  template <class T>
  T locked(T State::*member) const {
    std::lock_guard lock(state_->mutex);
    return (*state_).*member;
  }

  template <class F>
  static HRESULT on_other_thread(F&& fire) {
    HRESULT hr = E_FAIL;
    std::thread([&] { hr = fire(); }).join();
    return hr;
  }

  SharedState state_;
};

}  // namespace test_support
