#include "main/notification_payload.hpp"

#include <array>
#include <string_view>

#include "casement/command_args.hpp"

namespace tessle::host {

using casement::Json;

namespace {

constexpr std::string_view kExpectedStruct = "struct TessleNotificationPayload";
constexpr std::string_view kExpectedTenElements = "struct TessleNotificationPayload with 10 elements";
constexpr std::string_view kExpectedFewer = "fewer elements in array";
constexpr std::string_view kExpectedString = "a string";
constexpr std::string_view kExpectedBoolean = "a boolean";

using Payload = TessleNotificationPayload;
using Outcome = std::expected<void, std::string>;

Outcome read_text(const Json& v, std::string& out) {
  if (!v.is_string()) return std::unexpected(casement::invalid_type_text(v, kExpectedString));
  out = v.get<std::string>();
  return {};
}

Outcome read_optional_text(const Json& v, std::optional<std::string>& out) {
  if (v.is_null()) {
    out.reset();
    return {};
  }
  if (!v.is_string()) return std::unexpected(casement::invalid_type_text(v, kExpectedString));
  out = v.get<std::string>();
  return {};
}

Outcome read_optional_flag(const Json& v, std::optional<bool>& out) {
  if (v.is_null()) {
    out.reset();
    return {};
  }
  if (!v.is_boolean()) return std::unexpected(casement::invalid_type_text(v, kExpectedBoolean));
  out = v.get<bool>();
  return {};
}

// The eight optional fields, in field order (positions 2 to 9).
struct OptionalField {
  std::string_view key;
  Outcome (*read)(const Json&, Payload&);
};

template <std::optional<std::string> Payload::*Member>
Outcome text_field(const Json& v, Payload& p) {
  return read_optional_text(v, p.*Member);
}

constexpr std::array<OptionalField, 8> kOptionalFields = {{
    {"subtitle", text_field<&Payload::subtitle>},
    {"conversationId", text_field<&Payload::conversationId>},
    {"messageId", text_field<&Payload::messageId>},
    {"soundName", text_field<&Payload::soundName>},
    {"isGroup", [](const Json& v, Payload& p) { return read_optional_flag(v, p.isGroup); }},
    {"senderName", text_field<&Payload::senderName>},
    {"groupName", text_field<&Payload::groupName>},
    {"message", text_field<&Payload::message>},
}};

std::expected<Payload, std::string> read_object(const Json& object) {
  Payload p;
  bool has_title = false, has_body = false;
  // The object keeps its keys in byte order, so the first failing value is
  // the one whose key sorts first.
  for (const auto& [key, value] : object.items()) {
    Outcome ok;
    if (key == "title") {
      ok = read_text(value, p.title);
      has_title = true;
    } else if (key == "body") {
      ok = read_text(value, p.body);
      has_body = true;
    } else {
      for (const auto& field : kOptionalFields)
        if (key == field.key) ok = field.read(value, p);
    }
    if (!ok) return std::unexpected(ok.error());
  }
  if (!has_title) return std::unexpected(std::string("missing field `title`"));
  if (!has_body) return std::unexpected(std::string("missing field `body`"));
  return p;
}

std::expected<Payload, std::string> read_array(const Json& array) {
  Payload p;
  const std::size_t n = array.size();
  if (n == 0) return std::unexpected(casement::invalid_length_text(0, kExpectedTenElements));
  if (auto ok = read_text(array[0], p.title); !ok) return std::unexpected(ok.error());
  if (n == 1) return std::unexpected(casement::invalid_length_text(1, kExpectedTenElements));
  if (auto ok = read_text(array[1], p.body); !ok) return std::unexpected(ok.error());
  for (std::size_t i = 2; i < n && i < 2 + kOptionalFields.size(); ++i)
    if (auto ok = kOptionalFields[i - 2].read(array[i], p); !ok) return std::unexpected(ok.error());
  if (n > 2 + kOptionalFields.size()) return std::unexpected(casement::invalid_length_text(n, kExpectedFewer));
  return p;
}

}  // namespace

std::expected<TessleNotificationPayload, std::string> read_notification_payload(const Json& value) {
  if (value.is_object()) return read_object(value);
  if (value.is_array()) return read_array(value);
  return std::unexpected(casement::invalid_type_text(value, kExpectedStruct));
}

}  // namespace tessle::host
