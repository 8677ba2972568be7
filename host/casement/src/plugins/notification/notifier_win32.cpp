#include <roapi.h>

#include "casement/platform/win32/com_ptr.hpp"
#include "casement/platform/win32/hstring.hpp"
#include "casement/platform/win32/hresult_text.hpp"
#include "plugins/notification/toast_delegates.hpp"
#include "plugins/notification/toast_notifier.hpp"
#include "plugins/notification/toast_xml.hpp"

namespace casement::plugins::notification {

using win32::HString;

namespace {

class SystemActivation final : public ToastActivation {
 public:
  HRESULT get_activation_factory(HSTRING class_id, REFIID iid, void** factory) override {
    return RoGetActivationFactory(class_id, iid, factory);
  }
  HRESULT activate_instance(HSTRING class_id, IInspectable** instance) override {
    return RoActivateInstance(class_id, instance);
  }
};

// The steps of showing one toast; the first failing one ends it.
HRESULT show_toast(ToastActivation& activation, const Notification& n, Callbacks callbacks) {
  HString name;
  HRESULT hr = HString::make(abi::kToastNotificationManagerClass, name);
  if (FAILED(hr)) return hr;
  ComPtr<abi::IToastNotificationManagerStatics> manager;
  if (FAILED(hr = activation.get_activation_factory(name.get(), abi::kIidToastNotificationManagerStatics,
                                                    manager.put_void())))
    return hr;
  HString app_id;
  if (FAILED(hr = HString::make_utf8(n.app_id, app_id))) return hr;
  ComPtr<abi::IToastNotifier> notifier;
  if (FAILED(hr = manager->CreateToastNotifierWithId(app_id.get(), notifier.put()))) return hr;

  if (FAILED(hr = HString::make(abi::kXmlDocumentClass, name))) return hr;
  ComPtr<IInspectable> instance;
  if (FAILED(hr = activation.activate_instance(name.get(), instance.put()))) return hr;
  ComPtr<abi::IXmlDocumentIO> loader;
  if (FAILED(hr = instance.query(abi::kIidXmlDocumentIO, loader))) return hr;
  HString xml;
  if (FAILED(hr = HString::make_utf8(toast_document(n), xml))) return hr;
  if (FAILED(hr = loader->LoadXml(xml.get()))) return hr;
  ComPtr<abi::IXmlDocument> document;
  if (FAILED(hr = instance.query(abi::kIidXmlDocument, document))) return hr;

  if (FAILED(hr = HString::make(abi::kToastNotificationClass, name))) return hr;
  ComPtr<abi::IToastNotificationFactory> factory;
  if (FAILED(hr = activation.get_activation_factory(name.get(), abi::kIidToastNotificationFactory, factory.put_void())))
    return hr;
  ComPtr<abi::IToastNotification> toast;
  if (FAILED(hr = factory->CreateToastNotification(document.get(), toast.put()))) return hr;

  // Both handlers are on the toast before it can be seen, so no click is
  // missed; the toast keeps them for as long as it can report.
  ComPtr<abi::IToastActivatedHandler> activated;
  if (FAILED(hr = make_delegate<ActivatedDelegate>(activated, std::move(callbacks.activated))))
    return hr;
  ComPtr<abi::IToastDismissedHandler> dismissed;
  if (FAILED(hr = make_delegate<DismissedDelegate>(dismissed, std::move(callbacks.dismissed))))
    return hr;
  EventRegistrationToken token{};
  if (FAILED(hr = toast->add_Activated(activated.get(), &token))) return hr;
  if (FAILED(hr = toast->add_Dismissed(dismissed.get(), &token))) return hr;
  return notifier->Show(toast.get());
}

}  // namespace

std::shared_ptr<ToastActivation> system_toast_activation() { return std::make_shared<SystemActivation>(); }

Result<void> ToastNotifier::show(const Notification& notification, Callbacks callbacks) {
  // The result does not matter: a thread already in the single-threaded
  // apartment reaches the runtime all the same, and any real trouble shows
  // in the steps that follow.
  (void)RoInitialize(RO_INIT_MULTITHREADED);
  if (const HRESULT hr = show_toast(*activation_, notification, std::move(callbacks)); FAILED(hr))
    return fail(win32::windows_api_error(hr));
  return {};
}

std::shared_ptr<Notifier> make_notifier() { return std::make_shared<ToastNotifier>(system_toast_activation()); }

}  // namespace casement::plugins::notification
