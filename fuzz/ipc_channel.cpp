// A channel request as the page sends it: the path (with a bytes call's
// query after "?"), a newline, the body. The path is read, then the query
// and the body for the route it names.

#include <cstdint>
#include <string_view>

#include "runtime/common/ipc_channel.hpp"

namespace channel = casement::detail::channel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto newline = input.find('\n');
  auto line = input.substr(0, newline);
  auto mark = line.find('?');
  auto path = line.substr(0, mark);
  auto target = channel::parse_path(path);
  if (!target) {
    if (target.error().message.empty()) __builtin_trap();
    return 0;
  }
  (void)channel::method_for(target->route);
  if (mark != std::string_view::npos) {
    // The arguments beside raw bytes: an object, or refused with a text.
    auto args = channel::decode_raw_args(line.substr(mark + 1));
    if (args ? !args->is_object() : args.error().message.empty()) __builtin_trap();
  }
  if (newline == std::string_view::npos) return 0;
  casement::Bytes body(data + newline + 1, data + size);
  // Nothing the page sends may throw here: a body is read, or refused.
  auto decoded = channel::decode_body(target->route, std::move(body));
  if (decoded) {
    const auto* args = std::get_if<casement::Json>(&*decoded);
    if (args && !args->is_object()) __builtin_trap();  // arguments are always an object
    // The answer to a call echoes JSON back: it must encode whatever was read.
    if (args) (void)channel::encode({true, *args});
  }
  return 0;
}
