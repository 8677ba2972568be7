#include "core/event_bus.hpp"

#include <vector>

#include "core/guard.hpp"

namespace casement::core {

std::uint64_t EventBus::listen_any(AppHandle::EventListener listener) {
  auto id = next_++;
  std::lock_guard lock(mutex_);
  listeners_.emplace(id, std::move(listener));
  return id;
}

void EventBus::unlisten_any(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  listeners_.erase(id);
}

void EventBus::deliver(const std::string& event, const Json& payload) {
  std::vector<AppHandle::EventListener> listeners;
  {
    std::lock_guard lock(mutex_);
    for (auto& [id, l] : listeners_) listeners.push_back(l);
  }
  for (auto& l : listeners) guarded("an event listener", [&] { l(event, payload); });
  for (auto& backend : windows_.all()) backend->deliver_event(event, payload);
}

void EventBus::deliver_to(std::string_view label, const std::string& event, const Json& payload) {
  if (auto backend = windows_.find(label)) backend->deliver_event(event, payload);
}

}  // namespace casement::core
