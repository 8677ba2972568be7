#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "casement/app_handle.hpp"
#include "core/event_registry.hpp"
#include "core/window_registry.hpp"

namespace casement::core {

// Where emitted events go: the native listeners, then the page of every
// window (each runtime holds a page's events until its bridge is ready and
// sends only what the page listens to). Delivery runs on the main thread; the
// poster (AppHandle) takes it there in order.
class EventBus {
 public:
  explicit EventBus(const WindowRegistry& windows) : windows_(windows) {}

  std::uint64_t listen_any(AppHandle::EventListener listener);
  void unlisten_any(std::uint64_t id);

  // On the main thread.
  void deliver(const std::string& event, const Json& payload);
  void deliver_to(std::string_view label, const std::string& event, const Json& payload);

  // The pages' own listeners, by web view (the event module's).
  EventRegistry& pages() { return pages_; }

 private:
  const WindowRegistry& windows_;
  std::mutex mutex_;
  std::map<std::uint64_t, AppHandle::EventListener> listeners_;
  std::atomic<std::uint64_t> next_{1};
  EventRegistry pages_;
};

}  // namespace casement::core
