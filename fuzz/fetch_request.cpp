// The http plugin's reading of a page's request, from raw bytes (the framed
// arguments and body) and from JSON arguments: it never throws, and what it
// accepts is a request HTTP can carry.

#include <cstdint>

#include "plugins/http/fetch_request.hpp"

namespace {

void check(const casement::Result<casement::plugins::http::FetchRequest>& read) {
  if (!read) return;
  const auto& r = read->request;
  if (r.url.scheme != "http" && r.url.scheme != "https") __builtin_trap();
  if (r.url.fragment || r.method.empty() || r.method.find_first_of(" \r\n") != std::string::npos) __builtin_trap();
  for (const auto& [name, value] : r.headers)
    if (name.empty() || name.find_first_of(" :\r\n") != std::string::npos ||
        value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
      __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using casement::Json;
  check(casement::plugins::http::read_fetch("fetch", casement::Bytes(data, data + size)));
  Json args = Json::parse(data, data + size, nullptr, false);
  if (args.is_object()) check(casement::plugins::http::read_fetch("fetch", args));
  return 0;
}
