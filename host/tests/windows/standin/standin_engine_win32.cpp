// The stand-in engine's objects: environment, controller, web view and its
// settings (standin_requests_win32.cpp has what its handlers receive).

#include <functional>

#include "casement/platform/win32/co_task_string.hpp"
#include "casement/platform/win32/wide.hpp"
#include "standin.hpp"

namespace standin {

using casement::win32::co_task_copy;
using casement::win32::from_wide;
using casement::win32::to_wide;

#define STANDIN_UNUSED(name) \
  HRESULT STDMETHODCALLTYPE name() override { return E_NOTIMPL; }

Record& record() {
  static Record r;
  return r;
}

namespace {

// Work for the engine's thread, later: the real engine answers its
// completion handlers from its message loop, never inside the call.
class Later {
 public:
  static void post(std::function<void()> task) {
    PostMessageW(window(), WM_APP, 0, reinterpret_cast<LPARAM>(new std::function<void()>(std::move(task))));
  }
  // The hidden window that runs them, made on the engine's thread.
  static HWND window() {
    static HWND hwnd = [] {
      WNDCLASSW klass{};
      klass.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_APP) {
          std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(l));
          (*task)();
          return 0;
        }
        if (m == WM_APP + 1) {  // a task sent from the control thread, run at once
          (*reinterpret_cast<std::function<void()>*>(l))();
          return 0;
        }
        return DefWindowProcW(h, m, w, l);
      };
      klass.hInstance = GetModuleHandleW(nullptr);
      klass.lpszClassName = L"standin-engine";
      RegisterClassW(&klass);
      return CreateWindowExW(0, L"standin-engine", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, klass.hInstance,
                             nullptr);
    }();
    return hwnd;
  }
};

// ---- settings, web view, controller, environment ----

class Settings final : public Com<abi::ICoreWebView2Settings> {
 public:
#define STANDIN_SETTING(name)                                            \
  HRESULT STDMETHODCALLTYPE get_##name(BOOL* on) override {              \
    std::lock_guard lock(record().mutex);                                \
    *on = record().settings.value(#name, false) ? TRUE : FALSE;          \
    return S_OK;                                                         \
  }                                                                      \
  HRESULT STDMETHODCALLTYPE put_##name(BOOL on) override {               \
    std::lock_guard lock(record().mutex);                                \
    record().settings[#name] = on != FALSE;                              \
    return S_OK;                                                         \
  }
  STANDIN_SETTING(IsScriptEnabled)
  STANDIN_SETTING(IsWebMessageEnabled)
  STANDIN_SETTING(AreDefaultScriptDialogsEnabled)
  STANDIN_SETTING(IsStatusBarEnabled)
  STANDIN_SETTING(AreDevToolsEnabled)
  STANDIN_SETTING(AreDefaultContextMenusEnabled)
  STANDIN_SETTING(AreHostObjectsAllowed)
  STANDIN_SETTING(IsZoomControlEnabled)
  STANDIN_SETTING(IsBuiltInErrorPageEnabled)
#undef STANDIN_SETTING
};

template <class Handler>
class Handlers {
 public:
  HRESULT add(Handler* h, EventRegistrationToken* token) {
    if (!h) return E_INVALIDARG;
    list_.emplace_back(++next_, ComPtr<Handler>::borrow(h));
    if (token) token->value = next_;
    return S_OK;
  }
  HRESULT remove(EventRegistrationToken token) {
    std::erase_if(list_, [&](const auto& e) { return e.first == token.value; });
    return S_OK;
  }
  template <class Args>
  void fire(abi::ICoreWebView2* sender, Args* args) {
    auto copy = list_;
    for (auto& [id, h] : copy) h->Invoke(sender, args);
  }
  void clear() { list_.clear(); }

 private:
  INT64 next_ = 0;
  std::vector<std::pair<INT64, ComPtr<Handler>>> list_;
};

#define STANDIN_EVENT(name, handler, member)                                                           \
  HRESULT STDMETHODCALLTYPE add_##name(abi::handler* h, EventRegistrationToken* t) override {          \
    return member.add(h, t);                                                                           \
  }                                                                                                    \
  HRESULT STDMETHODCALLTYPE remove_##name(EventRegistrationToken t) override { return member.remove(t); }

class WebView final : public Com<abi::ICoreWebView2> {
 public:
  HRESULT STDMETHODCALLTYPE get_Settings(abi::ICoreWebView2Settings** settings) override {
    *settings = new Settings();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override { return co_task_copy(to_wide(source_), uri); }
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
    const std::string url = from_wide(uri);
    {
      std::lock_guard lock(record().mutex);
      record().navigations.push_back(url);
    }
    ComPtr<WebView> self = ComPtr<WebView>::borrow(this);
    Later::post([self, url] { self->start_navigation(url); });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR) override { return E_NOTIMPL; }
  STANDIN_EVENT(NavigationStarting, ICoreWebView2NavigationStartingEventHandler, starting_)
  STANDIN_UNUSED(add_ContentLoading)
  STANDIN_UNUSED(remove_ContentLoading)
  STANDIN_UNUSED(add_SourceChanged)
  STANDIN_UNUSED(remove_SourceChanged)
  STANDIN_UNUSED(add_HistoryChanged)
  STANDIN_UNUSED(remove_HistoryChanged)
  STANDIN_EVENT(NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler, completed_)
  STANDIN_UNUSED(add_FrameNavigationStarting)
  STANDIN_UNUSED(remove_FrameNavigationStarting)
  STANDIN_UNUSED(add_FrameNavigationCompleted)
  STANDIN_UNUSED(remove_FrameNavigationCompleted)
  STANDIN_UNUSED(add_ScriptDialogOpening)
  STANDIN_UNUSED(remove_ScriptDialogOpening)
  STANDIN_EVENT(PermissionRequested, ICoreWebView2PermissionRequestedEventHandler, permission_)
  STANDIN_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler, failed_)
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, abi::ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* done) override {
    {
      std::lock_guard lock(record().mutex);
      record().init_scripts.push_back(from_wide(script));
    }
    if (done) {
      auto held = ComPtr<abi::ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>::borrow(done);
      Later::post([held] { held->Invoke(S_OK, L"1"); });
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script,
                                          abi::ICoreWebView2ExecuteScriptCompletedHandler* done) override {
    {
      std::lock_guard lock(record().mutex);
      record().scripts.push_back(from_wide(script));
    }
    if (done) {
      auto held = ComPtr<abi::ICoreWebView2ExecuteScriptCompletedHandler>::borrow(done);
      Later::post([held] { held->Invoke(S_OK, L"true"); });
    }
    return S_OK;
  }
  STANDIN_UNUSED(CapturePreview)
  HRESULT STDMETHODCALLTYPE Reload() override {
    std::lock_guard lock(record().mutex);
    ++record().reloads;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override {
    std::lock_guard lock(record().mutex);
    record().web_messages.push_back(from_wide(json));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override { return PostWebMessageAsJson(text); }
  STANDIN_EVENT(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler, messages_)
  STANDIN_UNUSED(CallDevToolsProtocolMethod)
  HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* pid) override { return *pid = GetCurrentProcessId(), S_OK; }
  STANDIN_UNUSED(get_CanGoBack)
  STANDIN_UNUSED(get_CanGoForward)
  STANDIN_UNUSED(GoBack)
  STANDIN_UNUSED(GoForward)
  STANDIN_UNUSED(GetDevToolsProtocolEventReceiver)
  HRESULT STDMETHODCALLTYPE Stop() override { return S_OK; }
  STANDIN_EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler, new_window_)
  STANDIN_UNUSED(add_DocumentTitleChanged)
  STANDIN_UNUSED(remove_DocumentTitleChanged)
  STANDIN_UNUSED(get_DocumentTitle)
  STANDIN_UNUSED(AddHostObjectToScript)
  STANDIN_UNUSED(RemoveHostObjectFromScript)
  STANDIN_UNUSED(OpenDevToolsWindow)
  STANDIN_UNUSED(add_ContainsFullScreenElementChanged)
  STANDIN_UNUSED(remove_ContainsFullScreenElementChanged)
  STANDIN_UNUSED(get_ContainsFullScreenElement)
  STANDIN_EVENT(WebResourceRequested, ICoreWebView2WebResourceRequestedEventHandler, resources_)
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri, int) override {
    std::lock_guard lock(record().mutex);
    record().filters.push_back(from_wide(uri));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(LPCWSTR, int) override { return S_OK; }
  STANDIN_UNUSED(add_WindowCloseRequested)
  STANDIN_UNUSED(remove_WindowCloseRequested)

  // ---- the page's side ----

  // A request reaches the host only through a filter it added (a trailing
  // "*" matches any rest); anything else would go to the network, which the
  // stand-in has not: it stays unanswered.
  void request(std::shared_ptr<Exchange> exchange) {
    bool filtered = false;
    {
      std::lock_guard lock(record().mutex);
      for (const auto& f : record().filters)
        filtered = filtered || (f.ends_with("*") ? exchange->url.starts_with(f.substr(0, f.size() - 1))
                                                 : exchange->url == f);
    }
    auto args = make_resource_args(exchange);
    if (filtered) resources_.fire(this, args.get());
    finish_unless_deferred(args.get());
  }

  bool start_navigation(const std::string& url) {
    auto args = make_navigation_args(url);
    starting_.fire(this, args.get());
    BOOL cancelled = FALSE;
    args->get_Cancel(&cancelled);
    if (cancelled) return false;
    source_ = url;
    // The document itself, as the engine fetches it.
    auto document = std::make_shared<Exchange>();
    document->url = url;
    document->done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    request(document);
    CloseHandle(document->done);
    return true;
  }

  bool new_window(const std::string& url) {
    auto args = make_new_window_args(url);
    new_window_.fire(this, args.get());
    BOOL handled = FALSE;
    args->get_Handled(&handled);
    return handled != FALSE;
  }
  int permission(int kind) {
    auto args = make_permission_args(kind);
    permission_.fire(this, args.get());
    int state = -1;
    args->get_State(&state);
    return state;
  }
  void fail_process(int kind) {
    auto args = make_process_failed_args(kind);
    failed_.fire(this, args.get());
  }
  std::string source() const { return source_; }

  // The controller closed: the handlers' references go, as on the engine.
  void close() {
    starting_.clear();
    completed_.clear();
    permission_.clear();
    failed_.clear();
    new_window_.clear();
    resources_.clear();
    messages_.clear();
  }

 private:
  std::string source_;
  Handlers<abi::ICoreWebView2NavigationStartingEventHandler> starting_;
  Handlers<abi::ICoreWebView2NavigationCompletedEventHandler> completed_;
  Handlers<abi::ICoreWebView2PermissionRequestedEventHandler> permission_;
  Handlers<abi::ICoreWebView2ProcessFailedEventHandler> failed_;
  Handlers<abi::ICoreWebView2NewWindowRequestedEventHandler> new_window_;
  Handlers<abi::ICoreWebView2WebResourceRequestedEventHandler> resources_;
  Handlers<abi::ICoreWebView2WebMessageReceivedEventHandler> messages_;
};

class Controller final : public Com<abi::ICoreWebView2Controller> {
 public:
  explicit Controller(HWND parent) : parent_(parent), view_(make<WebView>()) {}
  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* v) override {
    std::lock_guard lock(record().mutex);
    return *v = record().visible, S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL v) override {
    std::lock_guard lock(record().mutex);
    return record().visible = v != FALSE, S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* r) override {
    std::lock_guard lock(record().mutex);
    return *r = record().bounds, S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT r) override {
    std::lock_guard lock(record().mutex);
    return record().bounds = r, S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* f) override { return *f = 1.0, S_OK; }
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double) override { return S_OK; }
  STANDIN_UNUSED(add_ZoomFactorChanged)
  STANDIN_UNUSED(remove_ZoomFactorChanged)
  STANDIN_UNUSED(SetBoundsAndZoomFactor)
  HRESULT STDMETHODCALLTYPE MoveFocus(int) override {
    std::lock_guard lock(record().mutex);
    return ++record().focus_moves, S_OK;
  }
  STANDIN_UNUSED(add_MoveFocusRequested)
  STANDIN_UNUSED(remove_MoveFocusRequested)
  STANDIN_UNUSED(add_GotFocus)
  STANDIN_UNUSED(remove_GotFocus)
  STANDIN_UNUSED(add_LostFocus)
  STANDIN_UNUSED(remove_LostFocus)
  STANDIN_UNUSED(add_AcceleratorKeyPressed)
  STANDIN_UNUSED(remove_AcceleratorKeyPressed)
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) override { return *parent = parent_, S_OK; }
  HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parent) override { return parent_ = parent, S_OK; }
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Close() override {
    view_->close();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(abi::ICoreWebView2** view) override {
    view_->AddRef();
    *view = view_.get();
    return S_OK;
  }
  HWND parent() const { return parent_; }
  WebView& view() { return *view_.get(); }

 private:
  HWND parent_;
  ComPtr<WebView> view_;
};

class PageOf final : public Page {
 public:
  explicit PageOf(ComPtr<Controller> controller) : controller_(std::move(controller)) {}
  void request(std::shared_ptr<Exchange> e) override { controller_->view().request(std::move(e)); }
  bool navigate(const std::string& url) override { return controller_->view().start_navigation(url); }
  bool new_window(const std::string& url) override { return controller_->view().new_window(url); }
  int permission(int kind) override { return controller_->view().permission(kind); }
  void fail_process(int kind) override { controller_->view().fail_process(kind); }
  std::string source() override { return controller_->view().source(); }
  HWND parent() override { return controller_->parent(); }

 private:
  ComPtr<Controller> controller_;
};

class Environment final : public Com<abi::ICoreWebView2Environment> {
 public:
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, abi::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* done) override {
    if (!parent || !done) return E_INVALIDARG;
    auto held = ComPtr<abi::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>::borrow(done);
    Later::window();
    Later::post([held, parent] {
      auto controller = make<Controller>(parent);
      start_control(std::make_shared<PageOf>(controller));
      held->Invoke(S_OK, controller.get());
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                                                      abi::ICoreWebView2WebResourceResponse** out) override {
    if (!out) return E_POINTER;
    *out = make_response(content, status, reason, headers).release();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override {
    return co_task_copy(L"120.0.0.0 stand-in", version);
  }
  STANDIN_UNUSED(add_NewBrowserVersionAvailable)
  STANDIN_UNUSED(remove_NewBrowserVersionAvailable)
};

}  // namespace

// Runs `task` on the engine's thread and waits for it (from the control thread).
void on_engine_thread(const std::function<void()>& task) {
  SendMessageW(Later::window(), WM_APP + 1, 0, reinterpret_cast<LPARAM>(&task));
}

HRESULT create_environment(const char* entry, int runtime_type, PCWSTR user_data_folder,
                           abi::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
  if (!done) return E_INVALIDARG;
  {
    std::lock_guard lock(record().mutex);
    record().entry = entry;
    record().runtime_type = runtime_type;
    record().user_data_folder = user_data_folder ? from_wide(user_data_folder) : "";
  }
  Later::window();
  auto held = ComPtr<abi::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>::borrow(done);
  Later::post([held] {
    auto env = make<Environment>();
    held->Invoke(S_OK, env.get());
  });
  return S_OK;
}

}  // namespace standin

// The documented loader's export, and the installed runtime's client export.
extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR browser_folder, PCWSTR user_data_folder, IUnknown*,
    standin::abi::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
  if (browser_folder && *browser_folder) return E_INVALIDARG;  // the host names no browser folder
  return standin::create_environment("loader", -1, user_data_folder, done);
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    bool, int runtime_type, PCWSTR user_data_folder, IUnknown*,
    standin::abi::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
  return standin::create_environment("installed", runtime_type, user_data_folder, done);
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow() { return S_FALSE; }
