#pragma once

// The stand-in web view engine of the Windows tests: a library of our own
// that exports the engine loader's entry point (and the installed runtime's
// client export) and implements the part of the engine's interfaces that the
// runtime uses. Its page is a script that a test drives over a named pipe
// (standin_protocol.hpp): it issues the requests a page would, keeps what
// the host sent it, and closes the window.

#include <windows.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "casement/json.hpp"
#include "casement/platform/win32/com_object.hpp"
#include "casement/platform/win32/com_ptr.hpp"
#include "runtime/win32/webview_abi.hpp"

namespace standin {

namespace abi = casement::runtime::win32::abi;
using casement::Json;
using casement::win32::ComPtr;

// The engine drops request bodies past this size (measured on the real
// engine at about 2 MB): the page's request arrives without its body.
inline constexpr std::size_t kDroppedBodyBytes = 2 * 1024 * 1024;

// An object of one interface; it answers its id where we declared one.
template <class I>
class Com : public casement::win32::ComObject<I> {
 public:
  Com() : casement::win32::ComObject<I>(id()) {}

 private:
  static const GUID* id() {
    if constexpr (requires { abi::Iid<I>::value; })
      return &abi::Iid<I>::value;
    else
      return nullptr;
  }
};

template <class T, class... A>
ComPtr<T> make(A&&... args) {
  return ComPtr<T>(new T(std::forward<A>(args)...));
}
// The same object through one of its interfaces.
template <class I, class T>
ComPtr<I> as(ComPtr<T> object) {
  return ComPtr<I>(object.release());
}

// A request as the page sends it, and the answer the host gave.
struct Exchange {
  std::string method = "GET";
  std::string url;
  std::map<std::string, std::string> headers;
  std::string body;
  bool has_body = false;

  bool handled = false;  // the host set a response
  bool dropped_body = false;
  int status = 0;
  std::string reason;
  std::vector<std::pair<std::string, std::string>> response_headers;
  std::string response_body;
  HANDLE done = nullptr;  // set once the answer is complete
};

// What the host did to the engine, for the test to read.
struct Record {
  std::mutex mutex;
  std::string entry;  // "loader" or "installed"
  std::string user_data_folder;
  int runtime_type = -1;
  std::vector<std::string> init_scripts;
  std::vector<std::string> scripts;  // ExecuteScript, in order, not yet read
  std::vector<std::string> web_messages;
  std::vector<std::string> filters;
  Json settings = Json::object();
  std::vector<std::string> navigations;  // the host's Navigate calls
  int reloads = 0;
  RECT bounds{};
  bool visible = false;
  int focus_moves = 0;
};

Record& record();

// Starts the environment, as both exports do.
HRESULT create_environment(const char* entry, int runtime_type, PCWSTR user_data_folder,
                           abi::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done);

// The page's side, run on the engine's (the host's main) thread.
class Page {
 public:
  virtual ~Page() = default;
  // Sends the request to the host's resource handlers; the exchange's event
  // is set when the answer is complete (at once, or when the deferral ends).
  virtual void request(std::shared_ptr<Exchange> exchange) = 0;
  // A navigation the page starts: false when the host cancelled it.
  virtual bool navigate(const std::string& url) = 0;
  virtual bool new_window(const std::string& url) = 0;
  virtual int permission(int kind) = 0;
  virtual void fail_process(int kind) = 0;
  virtual std::string source() = 0;
  virtual HWND parent() = 0;
};

// The objects the page's requests and events hand the host
// (standin_requests_win32.cpp).
ComPtr<abi::ICoreWebView2WebResourceResponse> make_response(IStream* content, int status, LPCWSTR reason,
                                                             LPCWSTR headers);
ComPtr<abi::ICoreWebView2WebResourceRequestedEventArgs> make_resource_args(std::shared_ptr<Exchange> exchange);
// After the handlers ran: the exchange is answered now, unless the host took
// the deferral (then it is when the deferral completes).
void finish_unless_deferred(abi::ICoreWebView2WebResourceRequestedEventArgs* args);
ComPtr<abi::ICoreWebView2NavigationStartingEventArgs> make_navigation_args(const std::string& uri);
ComPtr<abi::ICoreWebView2NewWindowRequestedEventArgs> make_new_window_args(const std::string& uri);
ComPtr<abi::ICoreWebView2PermissionRequestedEventArgs> make_permission_args(int kind);
ComPtr<abi::ICoreWebView2ProcessFailedEventArgs> make_process_failed_args(int kind);

// Runs `task` on the engine's thread and waits for it (from the control thread).
void on_engine_thread(const std::function<void()>& task);

// Starts the control pipe for the page (standin_control_win32.cpp).
void start_control(std::shared_ptr<Page> page);

}  // namespace standin
