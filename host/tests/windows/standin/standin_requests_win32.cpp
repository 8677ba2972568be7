// The stand-in engine's requests as the page sends them, the host's
// responses, and the argument objects of the events the page raises.

#include <shlwapi.h>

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

namespace {

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return text;
}

// ---- headers ----

class RequestHeaders final : public Com<abi::ICoreWebView2HttpRequestHeaders> {
 public:
  explicit RequestHeaders(std::map<std::string, std::string> h) {
    for (auto& [k, v] : h) headers_[lower(k)] = v;
  }
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override {
    auto it = headers_.find(lower(from_wide(name)));
    if (it == headers_.end()) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    return co_task_copy(to_wide(it->second), value);
  }
  HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR, abi::ICoreWebView2HttpHeadersCollectionIterator**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* has) override {
    *has = headers_.contains(lower(from_wide(name)));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetHeader(LPCWSTR name, LPCWSTR value) override {
    headers_[lower(from_wide(name))] = from_wide(value);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RemoveHeader(LPCWSTR name) override {
    headers_.erase(lower(from_wide(name)));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetIterator(abi::ICoreWebView2HttpHeadersCollectionIterator**) override {
    return E_NOTIMPL;
  }

 private:
  std::map<std::string, std::string> headers_;
};

class ResponseHeaders final : public Com<abi::ICoreWebView2HttpResponseHeaders> {
 public:
  std::vector<std::pair<std::string, std::string>> lines;
  HRESULT STDMETHODCALLTYPE AppendHeader(LPCWSTR name, LPCWSTR value) override {
    lines.emplace_back(from_wide(name), from_wide(value));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* has) override {
    *has = FALSE;
    for (auto& [n, v] : lines) *has = *has || lower(n) == lower(from_wide(name));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override {
    for (auto& [n, v] : lines)
      if (lower(n) == lower(from_wide(name))) return co_task_copy(to_wide(v), value);
    return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
  }
  HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR, abi::ICoreWebView2HttpHeadersCollectionIterator**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIterator(abi::ICoreWebView2HttpHeadersCollectionIterator**) override {
    return E_NOTIMPL;
  }
};

// ---- request and response ----

class Request final : public Com<abi::ICoreWebView2WebResourceRequest> {
 public:
  explicit Request(const Exchange& e) : uri_(to_wide(e.url)), method_(to_wide(e.method)) {
    headers_ = as<abi::ICoreWebView2HttpRequestHeaders>(make<RequestHeaders>(e.headers));
    // Past the engine's limit the body is dropped: the host sees none.
    if (e.has_body && e.body.size() <= kDroppedBodyBytes)
      content_ = ComPtr<IStream>(
          SHCreateMemStream(reinterpret_cast<const BYTE*>(e.body.data()), static_cast<UINT>(e.body.size())));
  }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return co_task_copy(uri_, uri); }
  HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR uri) override {
    uri_ = uri;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override { return co_task_copy(method_, method); }
  HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR method) override {
    method_ = method;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override {
    *content = ComPtr<IStream>(content_).release();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override {
    content_ = ComPtr<IStream>::borrow(content);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Headers(abi::ICoreWebView2HttpRequestHeaders** headers) override {
    *headers = ComPtr<abi::ICoreWebView2HttpRequestHeaders>(headers_).release();
    return S_OK;
  }

 private:
  std::wstring uri_, method_;
  ComPtr<IStream> content_;
  ComPtr<abi::ICoreWebView2HttpRequestHeaders> headers_;
};

class Response final : public Com<abi::ICoreWebView2WebResourceResponse> {
 public:
  Response(IStream* content, int status, LPCWSTR reason, LPCWSTR headers)
      : content_(ComPtr<IStream>::borrow(content)), status_(status), reason_(reason ? reason : L"") {
    headers_ = make<ResponseHeaders>();
    // "Name: value" lines, as the engine takes them.
    std::string text = headers ? from_wide(headers) : "";
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(at, end - at);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (auto colon = line.find(':'); colon != std::string::npos) {
        std::string value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        headers_->lines.emplace_back(line.substr(0, colon), value);
      }
      at = end + 1;
    }
  }
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override {
    *content = ComPtr<IStream>(content_).release();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override {
    content_ = ComPtr<IStream>::borrow(content);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Headers(abi::ICoreWebView2HttpResponseHeaders** headers) override {
    headers_->AddRef();
    *headers = headers_.get();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* status) override {
    *status = status_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_StatusCode(int status) override {
    status_ = status;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* reason) override { return co_task_copy(reason_, reason); }
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR reason) override {
    reason_ = reason;
    return S_OK;
  }

  // Read into the exchange: the whole stream as it is now.
  void fill(Exchange& e) const {
    e.handled = true;
    e.status = status_;
    e.reason = from_wide(reason_);
    e.response_headers = headers_->lines;
    e.response_body.clear();
    if (!content_) return;
    LARGE_INTEGER zero{};
    content_->Seek(zero, STREAM_SEEK_SET, nullptr);
    char chunk[65536];
    for (;;) {
      ULONG n = 0;
      if (FAILED(content_->Read(chunk, sizeof chunk, &n)) || n == 0) break;
      e.response_body.append(chunk, n);
    }
  }

 private:
  ComPtr<IStream> content_;
  int status_;
  std::wstring reason_;
  ComPtr<ResponseHeaders> headers_;
};

class Deferral final : public Com<abi::ICoreWebView2Deferral> {
 public:
  explicit Deferral(std::function<void()> done) : done_(std::move(done)) {}
  HRESULT STDMETHODCALLTYPE Complete() override {
    if (auto done = std::exchange(done_, nullptr)) done();
    return S_OK;
  }

 private:
  std::function<void()> done_;
};

class ResourceArgs final : public Com<abi::ICoreWebView2WebResourceRequestedEventArgs> {
 public:
  explicit ResourceArgs(std::shared_ptr<Exchange> e) : exchange_(std::move(e)), request_(as<abi::ICoreWebView2WebResourceRequest>(make<Request>(*exchange_))) {}

  HRESULT STDMETHODCALLTYPE get_Request(abi::ICoreWebView2WebResourceRequest** request) override {
    *request = ComPtr<abi::ICoreWebView2WebResourceRequest>(request_).release();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Response(abi::ICoreWebView2WebResourceResponse** response) override {
    *response = ComPtr<abi::ICoreWebView2WebResourceResponse>(response_).release();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Response(abi::ICoreWebView2WebResourceResponse* response) override {
    response_ = ComPtr<abi::ICoreWebView2WebResourceResponse>::borrow(response);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(abi::ICoreWebView2Deferral** deferral) override {
    deferred_ = true;
    ComPtr<ResourceArgs> self = ComPtr<ResourceArgs>::borrow(this);
    *deferral = new Deferral([self] { self->finish(); });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ResourceContext(int* context) override {
    *context = abi::kResourceContextAll;
    return S_OK;
  }

  bool deferred() const { return deferred_; }
  // The page reads the answer: what the host set by now.
  void finish() {
    if (response_) static_cast<Response*>(response_.get())->fill(*exchange_);
    exchange_->dropped_body = exchange_->has_body && exchange_->body.size() > kDroppedBodyBytes;
    SetEvent(exchange_->done);
  }

 private:
  std::shared_ptr<Exchange> exchange_;
  ComPtr<abi::ICoreWebView2WebResourceRequest> request_;
  ComPtr<abi::ICoreWebView2WebResourceResponse> response_;
  bool deferred_ = false;
};

class NavigationArgs final : public Com<abi::ICoreWebView2NavigationStartingEventArgs> {
 public:
  explicit NavigationArgs(std::string uri) : uri_(to_wide(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return co_task_copy(uri_, uri); }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* v) override { return *v = FALSE, S_OK; }
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* v) override { return *v = FALSE, S_OK; }
  HRESULT STDMETHODCALLTYPE get_RequestHeaders(abi::ICoreWebView2HttpRequestHeaders**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* v) override { return *v = cancel_, S_OK; }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL v) override { return cancel_ = v, S_OK; }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override { return *id = 1, S_OK; }
  bool cancelled() const { return cancel_; }

 private:
  std::wstring uri_;
  BOOL cancel_ = FALSE;
};

class NewWindowArgs final : public Com<abi::ICoreWebView2NewWindowRequestedEventArgs> {
 public:
  explicit NewWindowArgs(std::string uri) : uri_(to_wide(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return co_task_copy(uri_, uri); }
  HRESULT STDMETHODCALLTYPE put_NewWindow(abi::ICoreWebView2*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_NewWindow(abi::ICoreWebView2**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL v) override { return handled_ = v, S_OK; }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* v) override { return *v = handled_, S_OK; }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* v) override { return *v = TRUE, S_OK; }
  HRESULT STDMETHODCALLTYPE GetDeferral(abi::ICoreWebView2Deferral**) override { return E_NOTIMPL; }
  STANDIN_UNUSED(get_WindowFeatures)
  bool handled() const { return handled_; }

 private:
  std::wstring uri_;
  BOOL handled_ = FALSE;
};

class PermissionArgs final : public Com<abi::ICoreWebView2PermissionRequestedEventArgs> {
 public:
  explicit PermissionArgs(int kind) : kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return co_task_copy(L"http://casement.localhost/", uri); }
  HRESULT STDMETHODCALLTYPE get_PermissionKind(int* kind) override { return *kind = kind_, S_OK; }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* v) override { return *v = TRUE, S_OK; }
  HRESULT STDMETHODCALLTYPE get_State(int* state) override { return *state = state_, S_OK; }
  HRESULT STDMETHODCALLTYPE put_State(int state) override { return state_ = state, S_OK; }
  HRESULT STDMETHODCALLTYPE GetDeferral(abi::ICoreWebView2Deferral**) override { return E_NOTIMPL; }
  int state() const { return state_; }

 private:
  int kind_;
  int state_ = abi::kPermissionDefault;
};

class ProcessFailedArgs final : public Com<abi::ICoreWebView2ProcessFailedEventArgs> {
 public:
  explicit ProcessFailedArgs(int kind) : kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(int* kind) override { return *kind = kind_, S_OK; }

 private:
  int kind_;
};

}  // namespace

ComPtr<abi::ICoreWebView2WebResourceResponse> make_response(IStream* content, int status, LPCWSTR reason,
                                                             LPCWSTR headers) {
  return as<abi::ICoreWebView2WebResourceResponse>(make<Response>(content, status, reason, headers));
}

ComPtr<abi::ICoreWebView2WebResourceRequestedEventArgs> make_resource_args(std::shared_ptr<Exchange> exchange) {
  return as<abi::ICoreWebView2WebResourceRequestedEventArgs>(make<ResourceArgs>(std::move(exchange)));
}

void finish_unless_deferred(abi::ICoreWebView2WebResourceRequestedEventArgs* args) {
  auto* ours = static_cast<ResourceArgs*>(args);
  if (!ours->deferred()) ours->finish();
}

ComPtr<abi::ICoreWebView2NavigationStartingEventArgs> make_navigation_args(const std::string& uri) {
  return as<abi::ICoreWebView2NavigationStartingEventArgs>(make<NavigationArgs>(uri));
}
ComPtr<abi::ICoreWebView2NewWindowRequestedEventArgs> make_new_window_args(const std::string& uri) {
  return as<abi::ICoreWebView2NewWindowRequestedEventArgs>(make<NewWindowArgs>(uri));
}
ComPtr<abi::ICoreWebView2PermissionRequestedEventArgs> make_permission_args(int kind) {
  return as<abi::ICoreWebView2PermissionRequestedEventArgs>(make<PermissionArgs>(kind));
}
ComPtr<abi::ICoreWebView2ProcessFailedEventArgs> make_process_failed_args(int kind) {
  return as<abi::ICoreWebView2ProcessFailedEventArgs>(make<ProcessFailedArgs>(kind));
}

}  // namespace standin
