// The notification payload reader on any JSON value (object and array forms).

#include <cstdint>

#include "main/notification_payload.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto value = casement::Json::parse(data, data + size, nullptr, false);
  if (value.is_discarded()) return 0;
  auto payload = tessle::host::read_notification_payload(value);
  if (!payload && payload.error().empty()) __builtin_trap();  // every refusal says why
  return 0;
}
