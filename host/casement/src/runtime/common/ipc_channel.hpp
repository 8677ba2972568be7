#pragma once

// The command channel's wire form, shared by the runtimes whose transport is
// a custom scheme (WebKitGTK; WebView2 through its resource requests):
//
//   POST {channel}/call/{name}    body: the JSON arguments (UTF-8)
//   POST {channel}/bytes/{name}[?{args}]   body: raw bytes; {args} the JSON
//                                 arguments beside them, percent-encoded
//   GET  {channel}/event/{id}     a large event payload the page was told of
//   POST {channel}/part/{upload}  one piece of a large body (engines that drop
//                                 large request bodies); the call that
//                                 follows names the upload: ?upload={upload}
//
// {name} is the command name percent-encoded. Only CORS-safelisted requests
// are used, so the engine sends no preflight. An answer is 200 (resolved) or
// 400 (rejected) with a JSON body, or 200 with raw bytes; its media type
// tells which.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "casement/error.hpp"
#include "casement/ipc.hpp"

namespace casement::detail::channel {

// A command name is a short identifier ("plugin:fs|scope-app-recursive");
// anything near this size is a faulty page.
inline constexpr std::size_t kMaxNameBytes = 1024;
// Bodies are read into memory on the main thread: large files go through
// the file-system commands in pieces, never as one call.
inline constexpr std::size_t kMaxBodyBytes = 32u * 1024 * 1024;
// Event payloads up to this size travel inside the delivery notice; larger
// ones are fetched by the page through the channel.
inline constexpr std::size_t kInlineEventBytes = 64u * 1024;

inline constexpr std::string_view kJsonType = "application/json";
inline constexpr std::string_view kBytesType = "application/octet-stream";

inline constexpr std::string_view kNoNameText = "the call names no command";
inline constexpr std::string_view kBadNameText = "the command name is not valid percent-encoded UTF-8";
inline constexpr std::string_view kNotObjectText = "the call's arguments are not a JSON object";
// Why a body whose number a double cannot hold (1e400) is refused.
inline constexpr std::string_view kNumberTooLargeReason = "a number is too large";
std::string name_too_long_text();
std::string body_too_large_text();
std::string not_json_text(std::string_view reason);
std::string unknown_route_text(std::string_view path);
std::string wrong_method_text(std::string_view method, std::string_view route);
std::string no_event_text(std::string_view id);
std::string bad_upload_text(std::string_view id);

enum class Route { Call, Bytes, Event, Part };

struct Target {
  Route route;
  std::string name;  // the command name, or the event payload's or upload's id
};

// Reads the path of a channel request ("/call/plugin%3Afs%7Cread"). The name
// is checked for size before it is decoded.
Result<Target> parse_path(std::string_view path);
// The method a route takes: POST for calls and pieces, GET for event payloads.
std::string_view method_for(Route route);

// The arguments beside raw bytes: the query of a bytes call's URL (without
// its "?"), percent-encoded JSON; an empty query is no arguments.
inline constexpr std::size_t kMaxRawArgsBytes = 256u * 1024;
inline constexpr std::string_view kBadArgsText = "the arguments beside the bytes are not percent-encoded UTF-8";
Result<Json> decode_raw_args(std::string_view query);

// The call's body for its route: JSON arguments (an object) or raw bytes.
Result<InvokeBody> decode_body(Route route, Bytes body);

struct Answer {
  int status = 200;
  std::string_view content_type = kJsonType;
  std::string body;
};

Answer encode(const InvokeResponse& response);
Answer reject(std::string_view text);

}  // namespace casement::detail::channel
