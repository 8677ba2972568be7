#include "core/event_registry.hpp"

namespace casement::core {

std::uint64_t EventRegistry::add(const std::string& webview, std::string event) {
  std::lock_guard lock(mutex_);
  auto id = next_++;
  auto& view = views_[webview];
  ++view.count[event];
  view.by_id.emplace(id, std::move(event));
  return id;
}

bool EventRegistry::remove(const std::string& webview, std::uint64_t id) {
  std::lock_guard lock(mutex_);
  auto v = views_.find(webview);
  if (v == views_.end()) return false;
  auto it = v->second.by_id.find(id);
  if (it == v->second.by_id.end()) return false;
  auto c = v->second.count.find(it->second);
  if (--c->second == 0) v->second.count.erase(c);
  v->second.by_id.erase(it);
  return true;
}

void EventRegistry::clear(const std::string& webview) {
  std::lock_guard lock(mutex_);
  views_.erase(webview);
}

bool EventRegistry::listens(const std::string& webview, std::string_view event) const {
  std::lock_guard lock(mutex_);
  auto v = views_.find(webview);
  return v != views_.end() && v->second.count.find(event) != v->second.count.end();
}

bool valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
              c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace casement::core
