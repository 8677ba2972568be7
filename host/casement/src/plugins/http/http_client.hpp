#pragma once

// What the platform's HTTP client does for the plugin: one exchange, one
// request and its response, with no redirection followed (the plugin follows
// them itself, so that it checks each target first).

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "casement/error.hpp"
#include "casement/ipc.hpp"
#include "casement/plugins/http.hpp"
#include "casement/url.hpp"

namespace casement::plugins::http {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Proxy {
  std::string url;
  std::optional<std::pair<std::string, std::string>> basic_auth;  // user name, password
  std::string no_proxy;  // hosts reached directly, comma-separated
};

struct Request {
  std::string method = "GET";
  Url url;  // as checked against the scopes: the client acts on it, never on a text
  Headers headers;
  Bytes body;
  std::optional<std::chrono::milliseconds> connect_timeout;
  std::optional<Proxy> proxy;
};

struct ResponseHead {
  int status = 0;
  std::string status_text;
  Headers headers;
};

// Receives one exchange's response on the client's thread. Each call returns
// false to stop the exchange; `on_body` may block until the reader has room.
class ExchangeSink {
 public:
  virtual ~ExchangeSink() = default;
  virtual bool on_head(ResponseHead head) = 0;
  virtual bool on_body(std::span<const std::uint8_t> bytes) = 0;
  // Asked now and then while the exchange waits on the network.
  virtual bool keep_going() = 0;
};

enum class ExchangeEnd { Done, Stopped };

// Why an exchange failed, as the page reads it.
inline constexpr std::string_view kTimedOutText = "the request timed out";

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Blocks until the response has ended, the sink stopped it, or it failed.
  // TLS certificates and host names are always verified.
  virtual Result<ExchangeEnd> exchange(const Request& request, ExchangeSink& sink) = 0;
};

std::shared_ptr<HttpClient> make_http_client(const Options& options);

}  // namespace casement::plugins::http
