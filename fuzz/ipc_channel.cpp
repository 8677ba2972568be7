// A channel request as the page sends it: the path, a newline, the body.
// The path is read, then the body for the route it names.

#include <cstdint>
#include <exception>
#include <string_view>

#include "checks.hpp"
#include "runtime/common/ipc_channel.hpp"

namespace channel = casement::detail::channel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Off while decode_body lets the JSON reader throw on a number too large
  // for a double ("1e400").
  static const bool body_numbers = fuzz::check_on("TESSLE_FUZZ_BODY_NUMBERS");
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto newline = input.find('\n');
  auto path = input.substr(0, newline);
  auto target = channel::parse_path(path);
  if (!target) {
    if (target.error().message.empty()) __builtin_trap();
    return 0;
  }
  (void)channel::method_for(target->route);
  if (newline == std::string_view::npos) return 0;
  casement::Bytes body(data + newline + 1, data + size);
  try {
    auto decoded = channel::decode_body(target->route, std::move(body));
    if (decoded) {
      const auto* args = std::get_if<casement::Json>(&*decoded);
      if (args && !args->is_object()) __builtin_trap();  // arguments are always an object
      // The answer to a call echoes JSON back: it must encode whatever was read.
      if (args) (void)channel::encode({true, *args});
    }
  } catch (const std::exception&) {
    if (body_numbers) throw;
  }
  return 0;
}
