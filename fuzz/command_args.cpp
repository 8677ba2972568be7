// The argument readers on any JSON value as arguments, with keys taken from
// the value itself so that present, absent and null keys all occur.

#include <cstdint>
#include <string>

#include "casement/command_args.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using casement::Json;
  Json args = Json::parse(data, data + size, nullptr, false);
  if (args.is_discarded()) return 0;

  std::vector<std::string> keys = {"a", ""};
  if (args.is_object())
    for (const auto& [key, value] : args.items()) {
      keys.push_back(key);
      (void)casement::describe_found(value);
    }
  (void)casement::describe_found(args);

  casement::Invoke call{.command = "cmd", .body = args};
  casement::CommandArgs reader("cmd", call);
  for (const auto& key : keys) {
    auto s = casement::read_optional_string(args, "cmd", key);
    auto u = casement::read_optional_u32(args, "cmd", key);
    auto r = casement::read_required(args, "cmd", key);
    // A value that reads is one that is there (or null, for the optional ones).
    if (r && !(args.is_object() && args.contains(key))) __builtin_trap();
    if (s && *s && !(args.is_object() && args[key].is_string())) __builtin_trap();
    // Any integer of the range reads, "-0" (a signed zero to the parser) too.
    if (u && *u && !(args[key].is_number_integer() && args[key] == Json(**u))) __builtin_trap();
    (void)reader.required_string(key);
    (void)reader.optional_string(key);
    (void)reader.required_u64(key);
    (void)reader.value_or_null(key);
  }
  return 0;
}
