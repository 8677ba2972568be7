// The hand-over decoder on any bytes. The decoded items hold no "|" and are
// valid UTF-8, so encoding them again must give back the same hand-over.

#include <cstdint>
#include <string_view>

#include "casement/url.hpp"
#include "plugins/single_instance/handover.hpp"

using casement::plugins::single_instance::decode_handover;
using casement::plugins::single_instance::encode_handover;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto handover = decode_handover(std::string_view(reinterpret_cast<const char*>(data), size));
  if (decode_handover(encode_handover(handover.cwd, handover.args)) != handover) __builtin_trap();
  // The deep-link plugin reads the items as URLs.
  for (const auto& item : handover.args) (void)casement::Url::parse(item);
  return 0;
}
