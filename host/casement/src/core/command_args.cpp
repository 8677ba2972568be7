#include "casement/command_args.hpp"

#include <charconv>
#include <limits>

namespace casement {

namespace {

constexpr std::string_view kExpectedString = "a string";
constexpr std::string_view kExpectedU32 = "u32";

// The shortest text that reads back as the same double; ".0" marks a whole
// number as floating point (1e3 reads "1000.0", 1e20 keeps its exponent).
std::string float_text(double value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";  // 'n': inf and nan stay as they are
  return text;
}

void append_hex_escape(std::string& out, unsigned code) {
  char digits[8];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, code, 16);
  out += "\\u{";
  out.append(digits, end);
  out += '}';
}

// The text in double quotes; quotes, backslashes and control characters
// (C0, DEL and C1) escaped with a backslash.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case '\0': out += "\\0"; continue;
      default: break;
    }
    if (c < 0x20 || c == 0x7f) {
      append_hex_escape(out, c);
    } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
      append_hex_escape(out, static_cast<unsigned char>(text[++i]));  // U+0080..U+009F
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  return out;
}

}  // namespace

std::string describe_found(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Json::value_t::number_integer: return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Json::value_t::number_unsigned: return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Json::value_t::number_float: return "floating point `" + float_text(value.get<double>()) + "`";
    case Json::value_t::string: return "string " + quoted(value.get_ref<const std::string&>());
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    case Json::value_t::binary: return "byte array";
    case Json::value_t::discarded: break;
  }
  return "unit value";
}

std::string invalid_type_text(const Json& found, std::string_view expected) {
  return "invalid type: " + describe_found(found) + ", expected " + std::string(expected);
}

std::string invalid_value_text(const Json& found, std::string_view expected) {
  return "invalid value: " + describe_found(found) + ", expected " + std::string(expected);
}

std::string invalid_length_text(std::size_t length, std::string_view expected) {
  return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}

std::string missing_key_text(std::string_view command, std::string_view key) {
  return "command " + std::string(command) + " missing required key " + std::string(key);
}

std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + std::string(reason);
}

namespace {

// The argument under `key`, or null when there is none.
const Json* find(const Json& args, std::string_view key) {
  if (!args.is_object()) return nullptr;
  auto it = args.find(key);
  return it == args.end() ? nullptr : &*it;
}

std::unexpected<Error> reject(std::string_view key, std::string_view command, const std::string& reason) {
  return fail(ErrorCode::InvalidArgs, invalid_args_text(key, command, reason));
}

}  // namespace

Result<std::optional<std::string>> read_optional_string(const Json& args, std::string_view command,
                                                                  std::string_view key) {
  const Json* value = find(args, key);
  if (!value || value->is_null()) return std::nullopt;
  if (!value->is_string()) return reject(key, command, invalid_type_text(*value, kExpectedString));
  return value->get<std::string>();
}

Result<std::optional<std::uint32_t>> read_optional_u32(const Json& args, std::string_view command,
                                                                 std::string_view key) {
  constexpr auto kMax = std::numeric_limits<std::uint32_t>::max();
  const Json* value = find(args, key);
  if (!value || value->is_null()) return std::nullopt;
  if (value->is_number_unsigned()) {
    auto n = value->get<std::uint64_t>();
    if (n > kMax) return reject(key, command, invalid_value_text(*value, kExpectedU32));
    return static_cast<std::uint32_t>(n);
  }
  if (value->is_number_integer()) {
    auto n = value->get<std::int64_t>();
    if (n < 0 || n > static_cast<std::int64_t>(kMax)) return reject(key, command, invalid_value_text(*value, kExpectedU32));
    return static_cast<std::uint32_t>(n);
  }
  return reject(key, command, invalid_type_text(*value, kExpectedU32));
}

Result<const Json*> read_required(const Json& args, std::string_view command, std::string_view key) {
  const Json* value = find(args, key);
  if (!value) return reject(key, command, missing_key_text(command, key));
  return value;
}

const Json* CommandArgs::find(std::string_view key) const { return casement::find(args_, key); }

Json CommandArgs::value_or_null(std::string_view key) const {
  const Json* v = find(key);
  return v ? *v : Json(nullptr);
}

Result<std::string> CommandArgs::required_string(std::string_view key) const {
  const Json* v = find(key);
  if (!v) return error(key, missing_key_text(command_, key));
  if (!v->is_string()) return error(key, invalid_type_text(*v, "a string"));
  return v->get<std::string>();
}

Result<std::optional<std::string>> CommandArgs::optional_string(std::string_view key) const {
  const Json* v = find(key);
  if (!v || v->is_null()) return std::optional<std::string>();
  if (!v->is_string()) return error(key, invalid_type_text(*v, "a string"));
  return std::optional<std::string>(v->get<std::string>());
}

Result<std::uint64_t> CommandArgs::required_u64(std::string_view key) const {
  const Json* v = find(key);
  if (!v) return error(key, missing_key_text(command_, key));
  if (v->is_number_unsigned()) return v->get<std::uint64_t>();
  if (v->is_number_integer()) return error(key, invalid_value_text(*v, "u64"));
  return error(key, invalid_type_text(*v, "u64"));
}

}  // namespace casement
