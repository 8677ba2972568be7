#pragma once

// Our own declarations of the web view engine's COM interfaces, for the
// subset the Windows runtime uses and the stand-in engine of the tests
// implements. Every interface derives from IUnknown, so its first own method
// is slot 3; the methods are declared in vtable order and only the order
// matters. Slots the runtime never calls are declared for their place, with
// the parameters they have, or none where nothing here calls them.

#include <objidl.h>
#include <unknwn.h>
#include <windows.h>

#include <eventtoken.h>

namespace casement::runtime::win32::abi {

#define CASEMENT_COM_METHOD(name, ...) virtual HRESULT STDMETHODCALLTYPE name(__VA_ARGS__) = 0
#define CASEMENT_COM_UNUSED(name) virtual HRESULT STDMETHODCALLTYPE name() = 0

enum MoveFocusReason : int { kMoveFocusProgrammatic = 0, kMoveFocusNext = 1, kMoveFocusPrevious = 2 };
enum WebResourceContext : int { kResourceContextAll = 0, kResourceContextDocument = 1 };
enum PermissionState : int { kPermissionDefault = 0, kPermissionAllow = 1, kPermissionDeny = 2 };
enum ProcessFailedKind : int { kBrowserProcessExited = 0, kRenderProcessExited = 1, kRenderProcessUnresponsive = 2 };

// {iid} from "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx".
constexpr GUID guid(const char (&text)[37]) {
  auto hex = [](char c) -> unsigned { return c <= '9' ? unsigned(c - '0') : unsigned((c | 0x20) - 'a' + 10); };
  auto read = [&](int at, int digits) {
    unsigned long long v = 0;
    for (int i = 0; i < digits; ++i) v = v * 16 + hex(text[at + i]);
    return v;
  };
  GUID g{};
  g.Data1 = static_cast<unsigned long>(read(0, 8));
  g.Data2 = static_cast<unsigned short>(read(9, 4));
  g.Data3 = static_cast<unsigned short>(read(14, 4));
  const int at[8] = {19, 21, 24, 26, 28, 30, 32, 34};
  for (int i = 0; i < 8; ++i) g.Data4[i] = static_cast<unsigned char>(read(at[i], 2));
  return g;
}

struct ICoreWebView2;
struct ICoreWebView2Controller;
struct ICoreWebView2Environment;
struct ICoreWebView2WebResourceResponse;

// ---- handlers the host implements (slot 3: Invoke) ----

struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : IUnknown {
  CASEMENT_COM_METHOD(Invoke, HRESULT error, ICoreWebView2Environment* environment);
};
struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : IUnknown {
  CASEMENT_COM_METHOD(Invoke, HRESULT error, ICoreWebView2Controller* controller);
};
struct ICoreWebView2ExecuteScriptCompletedHandler : IUnknown {
  CASEMENT_COM_METHOD(Invoke, HRESULT error, LPCWSTR result_json);
};
struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler : IUnknown {
  CASEMENT_COM_METHOD(Invoke, HRESULT error, LPCWSTR id);
};

struct ICoreWebView2WebMessageReceivedEventArgs;
struct ICoreWebView2WebResourceRequestedEventArgs;
struct ICoreWebView2NavigationStartingEventArgs;
struct ICoreWebView2NavigationCompletedEventArgs;
struct ICoreWebView2NewWindowRequestedEventArgs;
struct ICoreWebView2PermissionRequestedEventArgs;
struct ICoreWebView2ProcessFailedEventArgs;

template <class Args>
struct EventHandler : IUnknown {
  CASEMENT_COM_METHOD(Invoke, ICoreWebView2* sender, Args* args);
};
using ICoreWebView2WebMessageReceivedEventHandler = EventHandler<ICoreWebView2WebMessageReceivedEventArgs>;
using ICoreWebView2WebResourceRequestedEventHandler = EventHandler<ICoreWebView2WebResourceRequestedEventArgs>;
using ICoreWebView2NavigationStartingEventHandler = EventHandler<ICoreWebView2NavigationStartingEventArgs>;
using ICoreWebView2NavigationCompletedEventHandler = EventHandler<ICoreWebView2NavigationCompletedEventArgs>;
using ICoreWebView2NewWindowRequestedEventHandler = EventHandler<ICoreWebView2NewWindowRequestedEventArgs>;
using ICoreWebView2PermissionRequestedEventHandler = EventHandler<ICoreWebView2PermissionRequestedEventArgs>;
using ICoreWebView2ProcessFailedEventHandler = EventHandler<ICoreWebView2ProcessFailedEventArgs>;

// ---- the engine's objects ----

struct ICoreWebView2Deferral : IUnknown {
  CASEMENT_COM_METHOD(Complete);
};

struct ICoreWebView2HttpHeadersCollectionIterator : IUnknown {
  CASEMENT_COM_METHOD(GetCurrentHeader, LPWSTR* name, LPWSTR* value);
  CASEMENT_COM_METHOD(get_HasCurrentHeader, BOOL* has);
  CASEMENT_COM_METHOD(MoveNext, BOOL* has_next);
};

struct ICoreWebView2HttpRequestHeaders : IUnknown {
  CASEMENT_COM_METHOD(GetHeader, LPCWSTR name, LPWSTR* value);
  CASEMENT_COM_METHOD(GetHeaders, LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** iterator);
  CASEMENT_COM_METHOD(Contains, LPCWSTR name, BOOL* contains);
  CASEMENT_COM_METHOD(SetHeader, LPCWSTR name, LPCWSTR value);
  CASEMENT_COM_METHOD(RemoveHeader, LPCWSTR name);
  CASEMENT_COM_METHOD(GetIterator, ICoreWebView2HttpHeadersCollectionIterator** iterator);
};

struct ICoreWebView2HttpResponseHeaders : IUnknown {
  CASEMENT_COM_METHOD(AppendHeader, LPCWSTR name, LPCWSTR value);
  CASEMENT_COM_METHOD(Contains, LPCWSTR name, BOOL* contains);
  CASEMENT_COM_METHOD(GetHeader, LPCWSTR name, LPWSTR* value);
  CASEMENT_COM_METHOD(GetHeaders, LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** iterator);
  CASEMENT_COM_METHOD(GetIterator, ICoreWebView2HttpHeadersCollectionIterator** iterator);
};

struct ICoreWebView2WebResourceRequest : IUnknown {
  CASEMENT_COM_METHOD(get_Uri, LPWSTR* uri);
  CASEMENT_COM_METHOD(put_Uri, LPCWSTR uri);
  CASEMENT_COM_METHOD(get_Method, LPWSTR* method);
  CASEMENT_COM_METHOD(put_Method, LPCWSTR method);
  CASEMENT_COM_METHOD(get_Content, IStream** content);  // null when the request has no body
  CASEMENT_COM_METHOD(put_Content, IStream* content);
  CASEMENT_COM_METHOD(get_Headers, ICoreWebView2HttpRequestHeaders** headers);
};

struct ICoreWebView2WebResourceResponse : IUnknown {
  CASEMENT_COM_METHOD(get_Content, IStream** content);
  CASEMENT_COM_METHOD(put_Content, IStream* content);
  CASEMENT_COM_METHOD(get_Headers, ICoreWebView2HttpResponseHeaders** headers);
  CASEMENT_COM_METHOD(get_StatusCode, int* status);
  CASEMENT_COM_METHOD(put_StatusCode, int status);
  CASEMENT_COM_METHOD(get_ReasonPhrase, LPWSTR* phrase);
  CASEMENT_COM_METHOD(put_ReasonPhrase, LPCWSTR phrase);
};

struct ICoreWebView2WebResourceRequestedEventArgs : IUnknown {
  CASEMENT_COM_METHOD(get_Request, ICoreWebView2WebResourceRequest** request);
  CASEMENT_COM_METHOD(get_Response, ICoreWebView2WebResourceResponse** response);
  CASEMENT_COM_METHOD(put_Response, ICoreWebView2WebResourceResponse* response);
  CASEMENT_COM_METHOD(GetDeferral, ICoreWebView2Deferral** deferral);
  CASEMENT_COM_METHOD(get_ResourceContext, int* context);
};

struct ICoreWebView2WebMessageReceivedEventArgs : IUnknown {
  CASEMENT_COM_METHOD(get_Source, LPWSTR* source);
  CASEMENT_COM_METHOD(get_WebMessageAsJson, LPWSTR* json);
  CASEMENT_COM_METHOD(TryGetWebMessageAsString, LPWSTR* text);
};

struct ICoreWebView2NavigationStartingEventArgs : IUnknown {
  CASEMENT_COM_METHOD(get_Uri, LPWSTR* uri);
  CASEMENT_COM_METHOD(get_IsUserInitiated, BOOL* user);
  CASEMENT_COM_METHOD(get_IsRedirected, BOOL* redirected);
  CASEMENT_COM_METHOD(get_RequestHeaders, ICoreWebView2HttpRequestHeaders** headers);
  CASEMENT_COM_METHOD(get_Cancel, BOOL* cancel);
  CASEMENT_COM_METHOD(put_Cancel, BOOL cancel);
  CASEMENT_COM_METHOD(get_NavigationId, UINT64* id);
};

struct ICoreWebView2NavigationCompletedEventArgs : IUnknown {
  CASEMENT_COM_METHOD(get_IsSuccess, BOOL* success);
  CASEMENT_COM_METHOD(get_WebErrorStatus, int* status);
  CASEMENT_COM_METHOD(get_NavigationId, UINT64* id);
};

// The three argument interfaces below are not in our ABI notes: their slot
// order is the engine's documented member order and wants a check against a
// real engine.
struct ICoreWebView2NewWindowRequestedEventArgs : IUnknown {
  CASEMENT_COM_METHOD(get_Uri, LPWSTR* uri);
  CASEMENT_COM_METHOD(put_NewWindow, ICoreWebView2* window);
  CASEMENT_COM_METHOD(get_NewWindow, ICoreWebView2** window);
  CASEMENT_COM_METHOD(put_Handled, BOOL handled);
  CASEMENT_COM_METHOD(get_Handled, BOOL* handled);
  CASEMENT_COM_METHOD(get_IsUserInitiated, BOOL* user);
  CASEMENT_COM_METHOD(GetDeferral, ICoreWebView2Deferral** deferral);
  CASEMENT_COM_UNUSED(get_WindowFeatures);
};

struct ICoreWebView2PermissionRequestedEventArgs : IUnknown {
  CASEMENT_COM_METHOD(get_Uri, LPWSTR* uri);
  CASEMENT_COM_METHOD(get_PermissionKind, int* kind);
  CASEMENT_COM_METHOD(get_IsUserInitiated, BOOL* user);
  CASEMENT_COM_METHOD(get_State, int* state);
  CASEMENT_COM_METHOD(put_State, int state);
  CASEMENT_COM_METHOD(GetDeferral, ICoreWebView2Deferral** deferral);
};

struct ICoreWebView2ProcessFailedEventArgs : IUnknown {
  CASEMENT_COM_METHOD(get_ProcessFailedKind, int* kind);
};

struct ICoreWebView2Settings : IUnknown {
  CASEMENT_COM_METHOD(get_IsScriptEnabled, BOOL* on);
  CASEMENT_COM_METHOD(put_IsScriptEnabled, BOOL on);
  CASEMENT_COM_METHOD(get_IsWebMessageEnabled, BOOL* on);
  CASEMENT_COM_METHOD(put_IsWebMessageEnabled, BOOL on);
  CASEMENT_COM_METHOD(get_AreDefaultScriptDialogsEnabled, BOOL* on);
  CASEMENT_COM_METHOD(put_AreDefaultScriptDialogsEnabled, BOOL on);
  CASEMENT_COM_METHOD(get_IsStatusBarEnabled, BOOL* on);
  CASEMENT_COM_METHOD(put_IsStatusBarEnabled, BOOL on);
  CASEMENT_COM_METHOD(get_AreDevToolsEnabled, BOOL* on);
  CASEMENT_COM_METHOD(put_AreDevToolsEnabled, BOOL on);
  CASEMENT_COM_METHOD(get_AreDefaultContextMenusEnabled, BOOL* on);
  CASEMENT_COM_METHOD(put_AreDefaultContextMenusEnabled, BOOL on);
  CASEMENT_COM_METHOD(get_AreHostObjectsAllowed, BOOL* on);
  CASEMENT_COM_METHOD(put_AreHostObjectsAllowed, BOOL on);
  CASEMENT_COM_METHOD(get_IsZoomControlEnabled, BOOL* on);
  CASEMENT_COM_METHOD(put_IsZoomControlEnabled, BOOL on);
  CASEMENT_COM_METHOD(get_IsBuiltInErrorPageEnabled, BOOL* on);
  CASEMENT_COM_METHOD(put_IsBuiltInErrorPageEnabled, BOOL on);
};

#define CASEMENT_COM_EVENT(name, handler)                                   \
  CASEMENT_COM_METHOD(add_##name, handler* h, EventRegistrationToken* token); \
  CASEMENT_COM_METHOD(remove_##name, EventRegistrationToken token)

struct ICoreWebView2 : IUnknown {
  CASEMENT_COM_METHOD(get_Settings, ICoreWebView2Settings** settings);            // 3
  CASEMENT_COM_METHOD(get_Source, LPWSTR* uri);                                  // 4
  CASEMENT_COM_METHOD(Navigate, LPCWSTR uri);                                    // 5
  CASEMENT_COM_METHOD(NavigateToString, LPCWSTR html);                           // 6
  CASEMENT_COM_EVENT(NavigationStarting, ICoreWebView2NavigationStartingEventHandler);  // 7, 8
  CASEMENT_COM_UNUSED(add_ContentLoading);                                       // 9
  CASEMENT_COM_UNUSED(remove_ContentLoading);
  CASEMENT_COM_UNUSED(add_SourceChanged);                                        // 11
  CASEMENT_COM_UNUSED(remove_SourceChanged);
  CASEMENT_COM_UNUSED(add_HistoryChanged);                                       // 13
  CASEMENT_COM_UNUSED(remove_HistoryChanged);
  CASEMENT_COM_EVENT(NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler);  // 15, 16
  CASEMENT_COM_UNUSED(add_FrameNavigationStarting);                              // 17
  CASEMENT_COM_UNUSED(remove_FrameNavigationStarting);
  CASEMENT_COM_UNUSED(add_FrameNavigationCompleted);                             // 19
  CASEMENT_COM_UNUSED(remove_FrameNavigationCompleted);
  CASEMENT_COM_UNUSED(add_ScriptDialogOpening);                                  // 21
  CASEMENT_COM_UNUSED(remove_ScriptDialogOpening);
  CASEMENT_COM_EVENT(PermissionRequested, ICoreWebView2PermissionRequestedEventHandler);  // 23, 24
  CASEMENT_COM_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler);     // 25, 26
  CASEMENT_COM_METHOD(AddScriptToExecuteOnDocumentCreated, LPCWSTR script,
                      ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* done);  // 27
  CASEMENT_COM_METHOD(RemoveScriptToExecuteOnDocumentCreated, LPCWSTR id);       // 28
  CASEMENT_COM_METHOD(ExecuteScript, LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* done);  // 29
  CASEMENT_COM_UNUSED(CapturePreview);                                           // 30
  CASEMENT_COM_METHOD(Reload);                                                   // 31
  CASEMENT_COM_METHOD(PostWebMessageAsJson, LPCWSTR json);                       // 32
  CASEMENT_COM_METHOD(PostWebMessageAsString, LPCWSTR text);                     // 33
  CASEMENT_COM_EVENT(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler);  // 34, 35
  CASEMENT_COM_UNUSED(CallDevToolsProtocolMethod);                               // 36
  CASEMENT_COM_METHOD(get_BrowserProcessId, UINT32* pid);                        // 37
  CASEMENT_COM_UNUSED(get_CanGoBack);                                            // 38
  CASEMENT_COM_UNUSED(get_CanGoForward);
  CASEMENT_COM_UNUSED(GoBack);                                                   // 40
  CASEMENT_COM_UNUSED(GoForward);
  CASEMENT_COM_UNUSED(GetDevToolsProtocolEventReceiver);                         // 42
  CASEMENT_COM_METHOD(Stop);                                                     // 43
  CASEMENT_COM_EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler);  // 44, 45
  CASEMENT_COM_UNUSED(add_DocumentTitleChanged);                                 // 46
  CASEMENT_COM_UNUSED(remove_DocumentTitleChanged);
  CASEMENT_COM_UNUSED(get_DocumentTitle);                                        // 48
  CASEMENT_COM_UNUSED(AddHostObjectToScript);
  CASEMENT_COM_UNUSED(RemoveHostObjectFromScript);                               // 50
  CASEMENT_COM_UNUSED(OpenDevToolsWindow);
  CASEMENT_COM_UNUSED(add_ContainsFullScreenElementChanged);                     // 52
  CASEMENT_COM_UNUSED(remove_ContainsFullScreenElementChanged);
  CASEMENT_COM_UNUSED(get_ContainsFullScreenElement);                            // 54
  CASEMENT_COM_EVENT(WebResourceRequested, ICoreWebView2WebResourceRequestedEventHandler);  // 55, 56
  CASEMENT_COM_METHOD(AddWebResourceRequestedFilter, LPCWSTR uri_wildcard, int context);     // 57
  CASEMENT_COM_METHOD(RemoveWebResourceRequestedFilter, LPCWSTR uri_wildcard, int context);  // 58
  CASEMENT_COM_UNUSED(add_WindowCloseRequested);                                 // 59
  CASEMENT_COM_UNUSED(remove_WindowCloseRequested);
};

struct ICoreWebView2Controller : IUnknown {
  CASEMENT_COM_METHOD(get_IsVisible, BOOL* visible);             // 3
  CASEMENT_COM_METHOD(put_IsVisible, BOOL visible);              // 4
  CASEMENT_COM_METHOD(get_Bounds, RECT* bounds);                 // 5
  CASEMENT_COM_METHOD(put_Bounds, RECT bounds);                  // 6
  CASEMENT_COM_METHOD(get_ZoomFactor, double* factor);           // 7
  CASEMENT_COM_METHOD(put_ZoomFactor, double factor);            // 8
  CASEMENT_COM_UNUSED(add_ZoomFactorChanged);                    // 9
  CASEMENT_COM_UNUSED(remove_ZoomFactorChanged);
  CASEMENT_COM_UNUSED(SetBoundsAndZoomFactor);                   // 11
  CASEMENT_COM_METHOD(MoveFocus, int reason);                    // 12
  CASEMENT_COM_UNUSED(add_MoveFocusRequested);                   // 13
  CASEMENT_COM_UNUSED(remove_MoveFocusRequested);
  CASEMENT_COM_UNUSED(add_GotFocus);                             // 15
  CASEMENT_COM_UNUSED(remove_GotFocus);
  CASEMENT_COM_UNUSED(add_LostFocus);                            // 17
  CASEMENT_COM_UNUSED(remove_LostFocus);
  CASEMENT_COM_UNUSED(add_AcceleratorKeyPressed);                // 19
  CASEMENT_COM_UNUSED(remove_AcceleratorKeyPressed);
  CASEMENT_COM_METHOD(get_ParentWindow, HWND* parent);           // 21
  CASEMENT_COM_METHOD(put_ParentWindow, HWND parent);            // 22
  CASEMENT_COM_METHOD(NotifyParentWindowPositionChanged);        // 23
  CASEMENT_COM_METHOD(Close);                                    // 24
  CASEMENT_COM_METHOD(get_CoreWebView2, ICoreWebView2** view);   // 25
};

struct ICoreWebView2Environment : IUnknown {
  CASEMENT_COM_METHOD(CreateCoreWebView2Controller, HWND parent,
                      ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* done);  // 3
  CASEMENT_COM_METHOD(CreateWebResourceResponse, IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                      ICoreWebView2WebResourceResponse** response);  // 4
  CASEMENT_COM_METHOD(get_BrowserVersionString, LPWSTR* version);   // 5
  CASEMENT_COM_UNUSED(add_NewBrowserVersionAvailable);              // 6
  CASEMENT_COM_UNUSED(remove_NewBrowserVersionAvailable);
};

#undef CASEMENT_COM_EVENT
#undef CASEMENT_COM_UNUSED
#undef CASEMENT_COM_METHOD

// The two ways into the engine: the documented loader's export, and the
// installed runtime's client library's (undocumented) export.
using CreateEnvironmentWithOptions = HRESULT(STDAPICALLTYPE*)(
    PCWSTR browser_folder, PCWSTR user_data_folder, IUnknown* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done);
using CreateEnvironmentInternal = HRESULT(STDAPICALLTYPE*)(
    bool first, int runtime_type, PCWSTR user_data_folder, IUnknown* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done);
inline constexpr const char* kLoaderExport = "CreateCoreWebView2EnvironmentWithOptions";
inline constexpr const char* kClientExport = "CreateWebViewEnvironmentWithOptionsInternal";

// ---- interface ids ----
template <class T>
struct Iid;
#define CASEMENT_IID(type, text) \
  template <>                    \
  struct Iid<type> {             \
    static constexpr GUID value = guid(text); \
  }
CASEMENT_IID(ICoreWebView2Environment, "b96d755e-0319-4e92-a296-23436f46a1fc");
CASEMENT_IID(ICoreWebView2Controller, "4d00c0d1-9434-4eb6-8078-8697a560334f");
CASEMENT_IID(ICoreWebView2, "76eceacb-0462-4d94-ac83-423a6793775e");
CASEMENT_IID(ICoreWebView2Settings, "e562e4f0-d7fa-43ac-8d71-c05150499f00");
CASEMENT_IID(ICoreWebView2WebMessageReceivedEventArgs, "0f99a40c-e962-4207-9e92-e3d542eff849");
CASEMENT_IID(ICoreWebView2WebResourceRequestedEventArgs, "453e667f-12c7-49d4-be6d-ddbe7956f57a");
CASEMENT_IID(ICoreWebView2WebResourceRequest, "97055cd4-512c-4264-8b5f-e3f446cea6a5");
CASEMENT_IID(ICoreWebView2WebResourceResponse, "aafcc94f-fa27-48fd-97df-830ef75aaec9");
CASEMENT_IID(ICoreWebView2HttpRequestHeaders, "e86cac0e-5523-465c-b536-8fb9fc8c8c60");
CASEMENT_IID(ICoreWebView2HttpResponseHeaders, "03c5ff5a-9b45-4a88-881c-89a9f328619c");
CASEMENT_IID(ICoreWebView2HttpHeadersCollectionIterator, "0702fc30-f43b-47bb-ab52-a42cb552ad9f");
CASEMENT_IID(ICoreWebView2Deferral, "c10e7f7b-b585-46f0-a623-8befbf3e4ee0");
CASEMENT_IID(ICoreWebView2NavigationStartingEventArgs, "5b495469-e119-438a-9b18-7604f25f2e49");
CASEMENT_IID(ICoreWebView2NavigationCompletedEventArgs, "30d68b7d-20d9-4752-a9ca-ec8448fbb5c1");
CASEMENT_IID(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, "4e8a3389-c9d8-4bd2-b6b5-124fee6cc14d");
CASEMENT_IID(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, "6c4819f3-c9b7-4260-8127-c9f5bde7f68c");
CASEMENT_IID(ICoreWebView2WebMessageReceivedEventHandler, "57213f19-00e6-49fa-8e07-898ea01ecbd2");
CASEMENT_IID(ICoreWebView2WebResourceRequestedEventHandler, "ab00b74c-15f1-4646-80e8-e76341d25d71");
CASEMENT_IID(ICoreWebView2NavigationStartingEventHandler, "9adbe429-f36d-432b-9ddc-f8881fbd76e3");
CASEMENT_IID(ICoreWebView2NavigationCompletedEventHandler, "d33a35bf-1c49-4f98-93ab-006e0533fe1c");
CASEMENT_IID(ICoreWebView2ExecuteScriptCompletedHandler, "49511172-cc67-4bca-9923-137112f4c4cc");
CASEMENT_IID(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, "b99369f3-9b11-47b5-bc6f-8e7895fcea17");
// Not in our ABI notes (the engine's published ids as we know them): check
// on a real engine.
CASEMENT_IID(ICoreWebView2NewWindowRequestedEventHandler, "d4c185fe-c81c-4989-97af-2d3fa7ab5651");
CASEMENT_IID(ICoreWebView2PermissionRequestedEventHandler, "15e1c6a3-c72a-4df3-91d7-d097fbec6bfd");
CASEMENT_IID(ICoreWebView2ProcessFailedEventHandler, "79e0aea4-990b-42d9-aa1d-0fcc2e5bc7f1");
#undef CASEMENT_IID

template <class T>
inline constexpr const GUID& iid_of = Iid<T>::value;

}  // namespace casement::runtime::win32::abi
