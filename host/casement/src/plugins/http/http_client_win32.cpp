// The HTTP client on WinHTTP: one session per exchange in the system's
// asynchronous mode. The calling thread starts each step, waits for its
// completion and asks the sink now and then whether to go on; a stop closes
// the request handle and returns at once, while the system ends what it
// still has in flight on its own threads (Wine, unlike Windows, finishes a
// read it has started first: until the server sends or the receive time-out).

#include <windows.h>
#include <winhttp.h>

#include <atomic>
#include <algorithm>
#include <charconv>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "casement/ascii.hpp"
#include "casement/platform/win32/unique_handle.hpp"
#include "casement/platform/win32/wide.hpp"
#include "core/text.hpp"
#include "platform/win32/system_error.hpp"
#include "plugins/http/http_client.hpp"

namespace casement::plugins::http {

namespace {

// One read's most: the body reaches the sink in pieces of at most this.
constexpr DWORD kReadBytes = 256 * 1024;
// How often a waiting exchange asks the sink whether to go on.
constexpr DWORD kPollMs = 50;
constexpr DWORD kDefaultConnectMs = 60'000;
constexpr DWORD kSendReceiveMs = 30'000;

struct InternetCloser {
  void operator()(HINTERNET h) const { WinHttpCloseHandle(h); }
};
using Internet = std::unique_ptr<void, InternetCloser>;

// What the system's callback reports of the request: shared between the
// exchange and the callback, and kept until the system's last word on the
// handle (the request may outlive a stopped exchange by a little), together
// with the memory the system reads and writes.
struct Pending {
  win32::UniqueHandle step{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  std::atomic<DWORD> error{0};
  std::atomic<DWORD> count{0};
  Bytes upload;
  std::vector<std::uint8_t> buffer;

  void complete(DWORD failure, DWORD bytes) {
    error.store(failure, std::memory_order_relaxed);
    count.store(bytes, std::memory_order_release);
    SetEvent(step.get());
  }
};

// The callback's context value: a reference of its own, dropped when the
// system closes the handle.
using Holder = std::shared_ptr<Pending>;

void CALLBACK on_status(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) {
  if (!context) return;
  auto* holder = reinterpret_cast<Holder*>(context);
  Pending& p = **holder;
  switch (status) {
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE: p.complete(0, 0); break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE: p.complete(0, length); break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
      p.complete(info ? static_cast<WINHTTP_ASYNC_RESULT*>(info)->dwError : ERROR_WINHTTP_INTERNAL_ERROR, 0);
      break;
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
      delete holder;
      break;
    default: break;
  }
}

std::string describe(DWORD code) {
  std::string text;
  switch (code) {
    case ERROR_WINHTTP_CANNOT_CONNECT: text = "the connection could not be made"; break;
    case ERROR_WINHTTP_NAME_NOT_RESOLVED: text = "the server's name could not be resolved"; break;
    case ERROR_WINHTTP_CONNECTION_ERROR: text = "the connection was reset or ended"; break;
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE: text = "the server's response is not valid HTTP"; break;
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR: text = "the server's certificate or TLS channel failed verification"; break;
    default: text = win32::system_message(code); break;
  }
  std::string suffix = "(os error " + std::to_string(code) + ")";
  return text.empty() ? suffix : text + " " + suffix;
}

Error failure(DWORD code) {
  if (code == ERROR_WINHTTP_TIMEOUT) return Error(std::string(kTimedOutText));
  return Error("error sending request: " + describe(code));
}

std::wstring wide_text(std::string_view utf8) { return win32::to_wide(utf8); }

// The status line and the header lines of the response as the system keeps
// them ("HTTP/1.1 200 OK\r\nName: value\r\n...").
Result<ResponseHead> read_head(HINTERNET request) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                      WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::unexpected(failure(GetLastError()));
  std::wstring raw(size / sizeof(wchar_t) + 1, L'\0');
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, raw.data(), &size,
                           WINHTTP_NO_HEADER_INDEX))
    return std::unexpected(failure(GetLastError()));
  raw.resize(size / sizeof(wchar_t));
  const std::string text = win32::from_wide(raw);

  ResponseHead head;
  std::string_view rest = text;
  bool first = true;
  while (!rest.empty()) {
    const auto end = rest.find("\r\n");
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 2);
    if (first) {
      first = false;
      const auto space = line.find(' ');
      if (space == std::string_view::npos) continue;
      std::string_view status = line.substr(space + 1);
      std::from_chars(status.data(), status.data() + std::min<std::size_t>(status.size(), 3), head.status);
      if (status.size() > 4) head.status_text = std::string(status.substr(4));
      continue;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    head.headers.emplace_back(std::string(trim_blanks(line.substr(0, colon))),
                              std::string(trim_blanks(line.substr(colon + 1))));
  }
  return head;
}

// The request handle and the callback's share of it. Closing ends what is in
// flight; the system's last callback, which may come later, lets go of it.
class RequestHandle {
 public:
  RequestHandle(HINTERNET h, Holder pending) : h_(h), pending_(std::move(pending)) {}
  RequestHandle(const RequestHandle&) = delete;
  RequestHandle& operator=(const RequestHandle&) = delete;
  ~RequestHandle() { close(); }

  HINTERNET get() const { return h_; }
  Pending& pending() const { return *pending_; }

  // Gives the callback its context; until then the system's calls on the
  // handle report nothing to this exchange.
  Result<DWORD_PTR> watch() {
    if (WinHttpSetStatusCallback(h_, &on_status,
                                 WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES,
                                 0) == WINHTTP_INVALID_STATUS_CALLBACK)
      return std::unexpected(failure(GetLastError()));
    auto* holder = new Holder(pending_);
    auto context = reinterpret_cast<DWORD_PTR>(holder);
    if (!WinHttpSetOption(h_, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof(context))) {
      const DWORD code = GetLastError();
      delete holder;
      return std::unexpected(failure(code));
    }
    return context;
  }

  void close() {
    if (h_) WinHttpCloseHandle(std::exchange(h_, nullptr));
  }

 private:
  HINTERNET h_;
  Holder pending_;
};

enum class Step { Done, Failed, Stopped };

// Waits for the step in flight, asking the sink in between.
Step await(Pending& p, ExchangeSink& sink) {
  for (;;) {
    if (WaitForSingleObject(p.step.get(), kPollMs) == WAIT_OBJECT_0)
      return p.error.load(std::memory_order_acquire) == 0 ? Step::Done : Step::Failed;
    if (!sink.keep_going()) return Step::Stopped;
  }
}

bool set_dword(HINTERNET h, DWORD option, DWORD value) { return WinHttpSetOption(h, option, &value, sizeof(value)); }

class WinHttpClient final : public HttpClient {
 public:
  explicit WinHttpClient(Options options) : options_(std::move(options)) {}

  Result<ExchangeEnd> exchange(const Request& request, ExchangeSink& sink) override {
    // Both are for tests of the libcurl client; this client has the system's
    // certificate store and its own name resolution only.
    if (!options_.trusted_ca_file.empty() || !options_.connect_to.empty())
      return fail("error sending request: this client trusts only the system's certificates and names");
    const Url& url = request.url;
    const bool secure = url.scheme == "https";
    if (!secure && url.scheme != "http") return fail("error sending request: only http and https are supported");
    if (request.body.size() > MAXDWORD) return fail("error sending request: the body is too large");

    std::wstring proxy_name, bypass;
    if (request.proxy) {
      proxy_name = wide_text(request.proxy->url);
      // The system's list is separated by semicolons.
      for (char c : request.proxy->no_proxy) bypass += c == ',' ? L';' : static_cast<wchar_t>(c);
    }
    // Without a proxy of the page's, the user's proxy settings (Windows 8.1
    // and later).
    Internet session(WinHttpOpen(nullptr,
                                 request.proxy ? WINHTTP_ACCESS_TYPE_NAMED_PROXY : WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                                 request.proxy ? proxy_name.c_str() : WINHTTP_NO_PROXY_NAME,
                                 bypass.empty() ? WINHTTP_NO_PROXY_BYPASS : bypass.c_str(), WINHTTP_FLAG_ASYNC));
    if (!session) return std::unexpected(failure(GetLastError()));
    const int connect_ms = request.connect_timeout
                               ? static_cast<int>(std::min<std::int64_t>(request.connect_timeout->count(), INT_MAX))
                               : static_cast<int>(kDefaultConnectMs);
    if (!WinHttpSetTimeouts(session.get(), 0, connect_ms, kSendReceiveMs, kSendReceiveMs))
      return std::unexpected(failure(GetLastError()));

    std::string host = url.host;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const INTERNET_PORT port = url.port ? *url.port : (secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT);
    Internet connection(WinHttpConnect(session.get(), wide_text(host).c_str(), port, 0));
    if (!connection) return std::unexpected(failure(GetLastError()));

    // The path and query as the URL holds them, escaped already.
    const std::wstring object = wide_text(url.path + (url.query ? "?" + *url.query : ""));
    const std::wstring method = wide_text(request.method);
    HINTERNET raw = WinHttpOpenRequest(connection.get(), method.c_str(), object.c_str(), nullptr, WINHTTP_NO_REFERER,
                                       WINHTTP_DEFAULT_ACCEPT_TYPES,
                                       (secure ? WINHTTP_FLAG_SECURE : 0) | WINHTTP_FLAG_ESCAPE_DISABLE |
                                           WINHTTP_FLAG_ESCAPE_DISABLE_QUERY);
    if (!raw) return std::unexpected(failure(GetLastError()));
    RequestHandle handle(raw, std::make_shared<Pending>());
    Pending& pending = handle.pending();
    if (!pending.step) return std::unexpected(failure(GetLastError()));
    auto context = handle.watch();
    if (!context) return std::unexpected(context.error());

    // Redirections come back to the plugin as they are; no cookie is kept
    // and no system credential is offered to a server.
    if (!set_dword(raw, WINHTTP_OPTION_REDIRECT_POLICY, WINHTTP_OPTION_REDIRECT_POLICY_NEVER) ||
        !set_dword(raw, WINHTTP_OPTION_DISABLE_FEATURE, WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES) ||
        !set_dword(raw, WINHTTP_OPTION_AUTOLOGON_POLICY, WINHTTP_AUTOLOGON_SECURITY_LEVEL_HIGH))
      return std::unexpected(failure(GetLastError()));

    if (!url.username.empty() || !url.password.empty()) {
      const std::wstring user = wide_text(detail::percent_decode_lenient(url.username));
      const std::wstring password = wide_text(detail::percent_decode_lenient(url.password));
      if (!WinHttpSetCredentials(raw, WINHTTP_AUTH_TARGET_SERVER, WINHTTP_AUTH_SCHEME_BASIC, user.c_str(),
                                 password.c_str(), nullptr))
        return std::unexpected(failure(GetLastError()));
    }
    if (request.proxy && request.proxy->basic_auth) {
      const std::wstring user = wide_text(request.proxy->basic_auth->first);
      const std::wstring password = wide_text(request.proxy->basic_auth->second);
      if (!WinHttpSetCredentials(raw, WINHTTP_AUTH_TARGET_PROXY, WINHTTP_AUTH_SCHEME_BASIC, user.c_str(),
                                 password.c_str(), nullptr))
        return std::unexpected(failure(GetLastError()));
    }
    for (const auto& [name, value] : request.headers) {
      const std::wstring line = wide_text(name + ": " + value);
      if (!WinHttpAddRequestHeaders(raw, line.c_str(), static_cast<DWORD>(line.size()), WINHTTP_ADDREQ_FLAG_ADD))
        return std::unexpected(failure(GetLastError()));
    }

    // The system reads the body until the send completes, which may be after
    // a stop: it reads the pending state's copy.
    pending.upload = request.body;
    const auto body_size = static_cast<DWORD>(pending.upload.size());
    if (!WinHttpSendRequest(raw, WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                            pending.upload.empty() ? WINHTTP_NO_REQUEST_DATA : pending.upload.data(), body_size,
                            body_size, *context))
      return std::unexpected(failure(GetLastError()));
    if (auto step = await(pending, sink); step != Step::Done) return end_of(step, pending);
    if (!WinHttpReceiveResponse(raw, nullptr)) return std::unexpected(failure(GetLastError()));
    if (auto step = await(pending, sink); step != Step::Done) return end_of(step, pending);

    auto head = read_head(raw);
    if (!head) return std::unexpected(head.error());
    if (!sink.on_head(std::move(*head))) return ExchangeEnd::Stopped;

    pending.buffer.resize(kReadBytes);
    for (;;) {
      if (!WinHttpReadData(raw, pending.buffer.data(), kReadBytes, nullptr))
        return std::unexpected(failure(GetLastError()));
      if (auto step = await(pending, sink); step != Step::Done) return end_of(step, pending);
      const DWORD n = pending.count.load(std::memory_order_acquire);
      if (n == 0) return ExchangeEnd::Done;
      if (!sink.on_body(std::span<const std::uint8_t>(pending.buffer.data(), n))) return ExchangeEnd::Stopped;
    }
  }

 private:
  static Result<ExchangeEnd> end_of(Step step, const Pending& pending) {
    if (step == Step::Stopped) return ExchangeEnd::Stopped;
    return std::unexpected(failure(pending.error.load(std::memory_order_acquire)));
  }

  Options options_;
};

}  // namespace

std::shared_ptr<HttpClient> make_http_client(const Options& options) { return std::make_shared<WinHttpClient>(options); }

}  // namespace casement::plugins::http
