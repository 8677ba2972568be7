#pragma once

// The few Windows runtime interfaces the toast needs, declared through their
// binary interface (IIDs and method slots), since MinGW-w64 ships none of the
// notification or XML document namespaces. Every method keeps its slot: an
// unused one is declared all the same so that the ones after it line up.

#include <eventtoken.h>
#include <hstring.h>
#include <inspectable.h>

namespace casement::plugins::notification::abi {

// Missing from MinGW's libuuid, like the other IIDs below.
inline constexpr IID kIidInspectable = {0xaf86e2e0, 0xb12d, 0x4c6a, {0x9c, 0x5a, 0xd7, 0xaa, 0x65, 0x10, 0x1e, 0x90}};
inline constexpr IID kIidAgileObject = {0x94ea2b94, 0xe9cc, 0x49e0, {0xc0, 0xff, 0xee, 0x64, 0xca, 0x8f, 0x5b, 0x90}};

inline constexpr IID kIidToastNotificationManagerStatics = {
    0x50ac103f, 0xd235, 0x4598, {0xbb, 0xef, 0x98, 0xfe, 0x4d, 0x1a, 0x3a, 0xd4}};
inline constexpr IID kIidToastNotifier = {0x75927b93, 0x03f3, 0x41ec, {0x91, 0xd3, 0x6e, 0x5b, 0xac, 0x1b, 0x38, 0xe7}};
inline constexpr IID kIidXmlDocument = {0xf7f3a506, 0x1e87, 0x42d6, {0xbc, 0xfb, 0xb8, 0xc8, 0x09, 0xfa, 0x54, 0x94}};
inline constexpr IID kIidXmlDocumentIO = {0x6cd0e74e, 0xee65, 0x4489, {0x9e, 0xbf, 0xca, 0x43, 0xe8, 0x7b, 0xa6, 0x37}};
inline constexpr IID kIidToastNotificationFactory = {
    0x04124b20, 0x82c6, 0x4229, {0xb1, 0x09, 0xfd, 0x9e, 0xd4, 0x66, 0x2b, 0x53}};
inline constexpr IID kIidToastNotification = {0x997e2675, 0x059e, 0x4e60, {0x8b, 0x06, 0x17, 0x60, 0x91, 0x7c, 0x8b, 0x80}};
inline constexpr IID kIidToastDismissedEventArgs = {
    0x3f89d935, 0xd9cb, 0x4538, {0xa0, 0xf0, 0xff, 0xe7, 0x65, 0x99, 0x38, 0xf8}};
// TypedEventHandler<ToastNotification, IInspectable> and
// TypedEventHandler<ToastNotification, ToastDismissedEventArgs>: the
// parameterised IIDs the runtime derives from the two type signatures.
inline constexpr IID kIidToastActivatedHandler = {
    0xab54de2d, 0x97d9, 0x5528, {0xb6, 0xad, 0x10, 0x5a, 0xfe, 0x15, 0x65, 0x30}};
inline constexpr IID kIidToastDismissedHandler = {
    0x61c2402f, 0x0ed0, 0x5a18, {0xab, 0x69, 0x59, 0xf4, 0xaa, 0x99, 0xa3, 0x68}};

inline constexpr const wchar_t* kToastNotificationManagerClass = L"Windows.UI.Notifications.ToastNotificationManager";
inline constexpr const wchar_t* kToastNotificationClass = L"Windows.UI.Notifications.ToastNotification";
inline constexpr const wchar_t* kXmlDocumentClass = L"Windows.Data.Xml.Dom.XmlDocument";

// ToastDismissalReason.
inline constexpr INT32 kDismissedByUser = 0;
inline constexpr INT32 kDismissedByApplication = 1;
inline constexpr INT32 kDismissedByTimeout = 2;

struct IXmlDocument;
struct IToastNotification;
struct IToastNotifier;

struct IXmlDocument : IInspectable {};

struct IXmlDocumentIO : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE LoadXml(HSTRING xml) = 0;
  virtual HRESULT STDMETHODCALLTYPE LoadXmlWithSettings(HSTRING xml, IInspectable* settings) = 0;
  virtual HRESULT STDMETHODCALLTYPE SaveToFileAsync(IInspectable* file, IInspectable** operation) = 0;
};

struct IToastNotificationManagerStatics : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE CreateToastNotifier(IToastNotifier** notifier) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateToastNotifierWithId(HSTRING app_id, IToastNotifier** notifier) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTemplateContent(INT32 type, IXmlDocument** content) = 0;
};

struct IToastNotifier : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE Show(IToastNotification* notification) = 0;
  virtual HRESULT STDMETHODCALLTYPE Hide(IToastNotification* notification) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Setting(INT32* setting) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddToSchedule(IInspectable* scheduled) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveFromSchedule(IInspectable* scheduled) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetScheduledToastNotifications(IInspectable** scheduled) = 0;
};

struct IToastNotificationFactory : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE CreateToastNotification(IXmlDocument* content, IToastNotification** notification) = 0;
};

struct IToastDismissedEventArgs : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_Reason(INT32* reason) = 0;
};

// Event handlers are plain IUnknown interfaces with one method.
struct IToastActivatedHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(IToastNotification* sender, IInspectable* args) = 0;
};
struct IToastDismissedHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(IToastNotification* sender, IToastDismissedEventArgs* args) = 0;
};

struct IToastNotification : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_Content(IXmlDocument** content) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ExpirationTime(IInspectable* time) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ExpirationTime(IInspectable** time) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_Dismissed(IToastDismissedHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_Dismissed(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_Activated(IToastActivatedHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_Activated(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_Failed(IUnknown* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_Failed(EventRegistrationToken token) = 0;
};

}  // namespace casement::plugins::notification::abi
