#include <gtest/gtest.h>

#include <cstring>

#include "casement/platform/win32/wide.hpp"
#include "runtime/win32/com_handler.hpp"
#include "runtime/win32/engine_loader.hpp"
#include "runtime/win32/webview_abi.hpp"

namespace wv = casement::runtime::win32::abi;
using casement::runtime::win32::is_supported_version;
using casement::runtime::win32::make_handler;
using casement::runtime::win32::parse_version;

namespace {

// The vtable slot a virtual member function occupies: GCC's member pointer
// to a virtual function holds 1 + its byte offset in the vtable.
template <class M>
std::size_t slot_of(M member) {
  std::uintptr_t raw[2];
  static_assert(sizeof member == sizeof raw);
  std::memcpy(raw, &member, sizeof raw);
  return (raw[0] - 1) / sizeof(void*);
}

// The slots the runtime calls, as the engine's binary interface numbers
// them: one miscounted placeholder shifts every later method.
TEST(WebViewAbi, MethodsSitInTheEngineSlots) {
  struct Case {
    const char* name;
    std::size_t slot, expected;
  };
  const Case cases[] = {
      {"Environment::CreateCoreWebView2Controller", slot_of(&wv::ICoreWebView2Environment::CreateCoreWebView2Controller), 3},
      {"Environment::CreateWebResourceResponse", slot_of(&wv::ICoreWebView2Environment::CreateWebResourceResponse), 4},
      {"Controller::put_Bounds", slot_of(&wv::ICoreWebView2Controller::put_Bounds), 6},
      {"Controller::MoveFocus", slot_of(&wv::ICoreWebView2Controller::MoveFocus), 12},
      {"Controller::NotifyParentWindowPositionChanged",
       slot_of(&wv::ICoreWebView2Controller::NotifyParentWindowPositionChanged), 23},
      {"Controller::Close", slot_of(&wv::ICoreWebView2Controller::Close), 24},
      {"Controller::get_CoreWebView2", slot_of(&wv::ICoreWebView2Controller::get_CoreWebView2), 25},
      {"WebView::get_Settings", slot_of(&wv::ICoreWebView2::get_Settings), 3},
      {"WebView::Navigate", slot_of(&wv::ICoreWebView2::Navigate), 5},
      {"WebView::add_NavigationStarting", slot_of(&wv::ICoreWebView2::add_NavigationStarting), 7},
      {"WebView::add_PermissionRequested", slot_of(&wv::ICoreWebView2::add_PermissionRequested), 23},
      {"WebView::add_ProcessFailed", slot_of(&wv::ICoreWebView2::add_ProcessFailed), 25},
      {"WebView::AddScriptToExecuteOnDocumentCreated",
       slot_of(&wv::ICoreWebView2::AddScriptToExecuteOnDocumentCreated), 27},
      {"WebView::ExecuteScript", slot_of(&wv::ICoreWebView2::ExecuteScript), 29},
      {"WebView::Reload", slot_of(&wv::ICoreWebView2::Reload), 31},
      {"WebView::PostWebMessageAsJson", slot_of(&wv::ICoreWebView2::PostWebMessageAsJson), 32},
      {"WebView::add_WebMessageReceived", slot_of(&wv::ICoreWebView2::add_WebMessageReceived), 34},
      {"WebView::add_NewWindowRequested", slot_of(&wv::ICoreWebView2::add_NewWindowRequested), 44},
      {"WebView::add_WebResourceRequested", slot_of(&wv::ICoreWebView2::add_WebResourceRequested), 55},
      {"WebView::AddWebResourceRequestedFilter", slot_of(&wv::ICoreWebView2::AddWebResourceRequestedFilter), 57},
      {"WebView::remove_WindowCloseRequested", slot_of(&wv::ICoreWebView2::remove_WindowCloseRequested), 60},
      {"Settings::put_IsStatusBarEnabled", slot_of(&wv::ICoreWebView2Settings::put_IsStatusBarEnabled), 10},
      {"Settings::put_IsBuiltInErrorPageEnabled", slot_of(&wv::ICoreWebView2Settings::put_IsBuiltInErrorPageEnabled), 20},
      {"Request::get_Content", slot_of(&wv::ICoreWebView2WebResourceRequest::get_Content), 7},
      {"Request::get_Headers", slot_of(&wv::ICoreWebView2WebResourceRequest::get_Headers), 9},
      {"RequestedArgs::GetDeferral", slot_of(&wv::ICoreWebView2WebResourceRequestedEventArgs::GetDeferral), 6},
      {"NavigationArgs::put_Cancel", slot_of(&wv::ICoreWebView2NavigationStartingEventArgs::put_Cancel), 8},
      {"WebMessageArgs::TryGetWebMessageAsString",
       slot_of(&wv::ICoreWebView2WebMessageReceivedEventArgs::TryGetWebMessageAsString), 5},
      {"Deferral::Complete", slot_of(&wv::ICoreWebView2Deferral::Complete), 3},
  };
  for (const auto& c : cases) EXPECT_EQ(c.slot, c.expected) << c.name;
}

TEST(WebViewAbi, InterfaceIdsReadAsWritten) {
  constexpr GUID unknown = wv::guid("00000000-0000-0000-C000-000000000046");
  EXPECT_TRUE(IsEqualGUID(unknown, IID_IUnknown));
  const GUID& view = wv::iid_of<wv::ICoreWebView2>;
  EXPECT_EQ(view.Data1, 0x76eceacbu);
  EXPECT_EQ(view.Data2, 0x0462);
  EXPECT_EQ(view.Data3, 0x4d94);
  const unsigned char tail[8] = {0xac, 0x83, 0x42, 0x3a, 0x67, 0x93, 0x77, 0x5e};
  EXPECT_EQ(std::memcmp(view.Data4, tail, 8), 0);
}

// A handler answers its own interface and IUnknown only, lives as long as
// its references, and turns an exception into a failure for the engine.
TEST(WebViewAbi, HandlersCountReferencesAndKeepExceptionsIn) {
  int calls = 0;
  auto handler = make_handler<wv::ICoreWebView2ExecuteScriptCompletedHandler>([&](HRESULT error, LPCWSTR) {
    ++calls;
    if (FAILED(error)) throw std::runtime_error("boom");
    return S_OK;
  });
  void* out = nullptr;
  EXPECT_EQ(handler->QueryInterface(wv::iid_of<wv::ICoreWebView2ExecuteScriptCompletedHandler>, &out), S_OK);
  EXPECT_EQ(out, handler.get());
  static_cast<IUnknown*>(out)->Release();
  EXPECT_EQ(handler->QueryInterface(wv::iid_of<wv::ICoreWebView2WebMessageReceivedEventHandler>, &out),
            E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(handler->Invoke(S_OK, L"true"), S_OK);
  EXPECT_EQ(handler->Invoke(E_FAIL, nullptr), E_FAIL);
  EXPECT_EQ(calls, 2);
  handler->AddRef();
  EXPECT_EQ(handler->Release(), 1u);
}

TEST(EngineLoader, TakesOnlyInstalledRuntimesNewEnoughForTheClientExport) {
  EXPECT_EQ(parse_version(L"120.0.2210.91"), (std::array<unsigned, 4>{120, 0, 2210, 91}));
  for (const wchar_t* bad : {L"", L"120", L"120.0.2210", L"120.0.2210.91.1", L"1a.0.0.0", L"120..2210.91"})
    EXPECT_EQ(parse_version(bad), std::nullopt) << casement::win32::from_wide(bad);
  struct Case {
    const wchar_t* folder;
    bool supported;
  };
  const Case cases[] = {
      {L"C:\\Program Files\\Runtime\\Application\\120.0.2210.91", true},
      {L"C:\\Runtime\\86.0.616.0\\", true},
      {L"C:\\Runtime\\86.0.615.99", false},
      {L"C:\\Runtime\\85.9.999.0", false},
      {L"C:\\Runtime\\Application", false},
      {L"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_supported_version(c.folder), c.supported) << casement::win32::from_wide(c.folder);
}

}  // namespace
