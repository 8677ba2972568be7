#include "runtime/common/page_events.hpp"

#include "casement/json.hpp"
#include "runtime/common/ipc_channel.hpp"

namespace casement::detail {

void PageEvents::push(std::string event, std::string payload_json) {
  queued_.emplace_back(std::move(event), std::move(payload_json));
}

void PageEvents::reset() {
  queued_.clear();
  large_.clear();
  ready_ = false;
  in_flight_ = false;
  ++generation_;
}

std::optional<std::string> PageEvents::take_batch() {
  if (!ready_ || in_flight_ || queued_.empty()) return std::nullopt;
  std::string batch = "[";
  for (auto& [event, payload] : queued_) {
    if (batch.size() > 1) batch += ',';
    batch += "{\"event\":";
    batch += Json(event).dump(-1, ' ', false, Json::error_handler_t::replace);
    if (payload.size() > channel::kInlineEventBytes) {
      auto id = next_large_++;
      batch += ",\"fetch\":" + std::to_string(id) + "}";
      large_.emplace(id, std::move(payload));
    } else {
      batch += ",\"payload\":";
      batch += payload;
      batch += '}';
    }
  }
  batch += ']';
  queued_.clear();
  in_flight_ = true;
  return batch;
}

std::optional<std::string> PageEvents::take_payload(std::uint64_t id) {
  auto it = large_.find(id);
  if (it == large_.end()) return std::nullopt;
  std::string payload = std::move(it->second);
  large_.erase(it);
  return payload;
}

}  // namespace casement::detail
