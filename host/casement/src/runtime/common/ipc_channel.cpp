#include "runtime/common/ipc_channel.hpp"

#include "core/text.hpp"

namespace casement::detail::channel {

namespace {

constexpr std::string_view kCallPrefix = "/call/";
constexpr std::string_view kBytesPrefix = "/bytes/";
constexpr std::string_view kEventPrefix = "/event/";
constexpr std::string_view kPartPrefix = "/part/";

// The ids of event payloads and uploads: a number, as the shell counts them.
bool is_id(std::string_view text) {
  return !text.empty() && text.size() <= 19 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::string name_too_long_text() {
  return "the command name is longer than " + std::to_string(kMaxNameBytes) + " bytes";
}
std::string body_too_large_text() {
  return "the call's body is larger than " + std::to_string(kMaxBodyBytes) + " bytes";
}
std::string not_json_text(std::string_view reason) { return "the call's body is not JSON: " + std::string(reason); }
std::string unknown_route_text(std::string_view path) {
  return "the command channel has no route " + std::string(path.substr(0, 64));
}
std::string wrong_method_text(std::string_view method, std::string_view route) {
  return "the command channel takes " + std::string(route) + " here, not " + std::string(method.substr(0, 16));
}
std::string no_event_text(std::string_view id) {
  return "no event payload " + std::string(id.substr(0, 32)) + " is waiting";
}
std::string bad_upload_text(std::string_view id) {
  return "no upload " + std::string(id.substr(0, 32)) + " of this page is waiting";
}

std::string_view method_for(Route route) { return route == Route::Event ? "GET" : "POST"; }

Result<Target> parse_path(std::string_view path) {
  Target target;
  std::string_view rest;
  if (path.starts_with(kCallPrefix)) {
    target.route = Route::Call;
    rest = path.substr(kCallPrefix.size());
  } else if (path.starts_with(kBytesPrefix)) {
    target.route = Route::Bytes;
    rest = path.substr(kBytesPrefix.size());
  } else if (path.starts_with(kEventPrefix)) {
    target.route = Route::Event;
    target.name = std::string(path.substr(kEventPrefix.size()));
    if (!is_id(target.name)) return fail(ErrorCode::InvalidArgs, no_event_text(target.name));
    return target;
  } else if (path.starts_with(kPartPrefix)) {
    target.route = Route::Part;
    target.name = std::string(path.substr(kPartPrefix.size()));
    if (!is_id(target.name)) return fail(ErrorCode::InvalidArgs, bad_upload_text(target.name));
    return target;
  } else {
    return fail(ErrorCode::InvalidArgs, unknown_route_text(path));
  }
  if (rest.empty()) return fail(ErrorCode::InvalidArgs, std::string(kNoNameText));
  // Each byte of a name takes at most three characters encoded.
  if (rest.size() > 3 * kMaxNameBytes) return fail(ErrorCode::InvalidArgs, name_too_long_text());
  auto name = percent_decode(rest);
  if (!name) return fail(ErrorCode::InvalidArgs, std::string(kBadNameText));
  if (name->size() > kMaxNameBytes) return fail(ErrorCode::InvalidArgs, name_too_long_text());
  if (name->empty()) return fail(ErrorCode::InvalidArgs, std::string(kNoNameText));
  target.name = std::move(*name);
  return target;
}

namespace {

// The body's JSON arguments, or why they are refused (the text is not
// echoed back).
Result<Json> parse_args(std::string_view text) {
  if (text.empty()) return Json::object();  // a call without arguments
  Json args = Json::parse(text.begin(), text.end(), nullptr, false);
  if (args.is_discarded()) {
    try {
      [[maybe_unused]] Json ignored = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
      return fail(ErrorCode::InvalidArgs, not_json_text("syntax error at byte " + std::to_string(e.byte)));
    } catch (const Json::out_of_range&) {
      // The library's own text quotes the number, which may be long.
      return fail(ErrorCode::InvalidArgs, not_json_text(kNumberTooLargeReason));
    } catch (const Json::exception&) {
      // Any other failure the library reports gets the plain answer below.
    }
    return fail(ErrorCode::InvalidArgs, not_json_text("syntax error"));
  }
  if (!args.is_object()) return fail(ErrorCode::InvalidArgs, std::string(kNotObjectText));
  return args;
}

}  // namespace

Result<Json> decode_raw_args(std::string_view query) {
  if (query.size() > 3 * kMaxRawArgsBytes) return fail(ErrorCode::InvalidArgs, body_too_large_text());
  auto text = percent_decode(query);
  if (!text) return fail(ErrorCode::InvalidArgs, std::string(kBadArgsText));
  return parse_args(*text);
}

Result<InvokeBody> decode_body(Route route, Bytes body) {
  if (body.size() > kMaxBodyBytes) return fail(ErrorCode::InvalidArgs, body_too_large_text());
  if (route == Route::Bytes) return InvokeBody(std::move(body));
  auto args = parse_args(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
  if (!args) return std::unexpected(args.error());
  return InvokeBody(std::move(*args));
}

Answer encode(const InvokeResponse& response) {
  Answer answer;
  answer.status = response.ok ? 200 : 400;
  if (const auto* bytes = std::get_if<Bytes>(&response.value)) {
    answer.content_type = kBytesType;
    answer.body.assign(bytes->begin(), bytes->end());
  } else {
    answer.body = std::get<Json>(response.value).dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  return answer;
}

Answer reject(std::string_view text) { return encode(InvokeResponse{false, Json(std::string(text))}); }

}  // namespace casement::detail::channel
