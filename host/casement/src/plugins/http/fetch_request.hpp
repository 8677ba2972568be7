#pragma once

// The page's request as the `fetch` command reads it. With JSON arguments:
//   {clientConfig: {method?, url, headers?: [[name, value], ...],
//                   connectTimeout? (ms), maxRedirections?, proxy?}}
// With a body, through the channel's bytes path: four bytes with the length
// of the JSON arguments (big-endian), the arguments' UTF-8 text, then the
// body's bytes as they are.

#include <cstdint>

#include "casement/error.hpp"
#include "casement/ipc.hpp"
#include "plugins/http/http_client.hpp"

namespace casement::plugins::http {

inline constexpr std::uint32_t kDefaultMaxRedirections = 20;

inline constexpr std::string_view kBadFrameReason = "the bytes do not begin with the arguments' length and text";
inline constexpr std::string_view kBadSchemeReason = "the URL scheme must be http or https";
inline constexpr std::string_view kNotAUrlReason = "not a valid URL";
inline constexpr std::string_view kBadMethodReason = "not an HTTP method";
inline constexpr std::string_view kBadHeaderReason = "a header name or value that HTTP cannot carry";
// Headers that only the client may write: they decide where a request goes
// and where it ends.
inline constexpr std::string_view kForbiddenHeaderReason = "Host, Content-Length and Transfer-Encoding are set by the client";

struct FetchRequest {
  Request request;
  std::uint32_t max_redirections = kDefaultMaxRedirections;
};

// The request; the URL is parsed once here, and that parse is what the scope
// check and the client see. Not checked against the scopes yet.
Result<FetchRequest> read_fetch(std::string_view command, const InvokeBody& body);

}  // namespace casement::plugins::http
