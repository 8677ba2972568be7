#include "core/command_args.hpp"

namespace casement::detail {

std::string invalid_args_text(std::string_view command, std::string_view key, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + std::string(reason);
}

std::string missing_key_text(std::string_view command, std::string_view key) {
  return "command " + std::string(command) + " missing required key " + std::string(key);
}

std::string invalid_type_text(const Json& found, std::string_view expected) {
  std::string what;
  switch (found.type()) {
    case Json::value_t::null: what = "null"; break;
    case Json::value_t::boolean: what = std::string("boolean `") + (found.get<bool>() ? "true" : "false") + "`"; break;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: what = "integer `" + found.dump() + "`"; break;
    case Json::value_t::number_float: what = "floating point `" + found.dump() + "`"; break;
    case Json::value_t::string: what = "string " + found.dump(-1, ' ', false, Json::error_handler_t::replace); break;
    case Json::value_t::array: what = "sequence"; break;
    case Json::value_t::object: what = "map"; break;
    default: what = "bytes"; break;
  }
  return "invalid type: " + what + ", expected " + std::string(expected);
}

const Json* CommandArgs::find(std::string_view key) const {
  if (!args_.is_object()) return nullptr;
  auto it = args_.find(key);
  return it == args_.end() ? nullptr : &*it;
}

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
  if (v->is_number_integer()) return error(key, "invalid value: integer `" + v->dump() + "`, expected u64");
  return error(key, invalid_type_text(*v, "u64"));
}

}  // namespace casement::detail
