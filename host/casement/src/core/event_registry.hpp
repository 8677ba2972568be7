#pragma once

// Which events the page of each web view listens to. The event module adds
// and removes listeners on the page's calls; a runtime asks before it sends an
// event to a page, and a new document starts with none.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace casement::core {

class EventRegistry {
 public:
  std::uint64_t add(const std::string& webview, std::string event);
  // False when the web view has no listener of that id.
  bool remove(const std::string& webview, std::uint64_t id);
  void clear(const std::string& webview);
  bool listens(const std::string& webview, std::string_view event) const;

 private:
  struct View {
    std::map<std::uint64_t, std::string> by_id;
    std::map<std::string, std::size_t, std::less<>> count;
  };
  mutable std::mutex mutex_;
  std::map<std::string, View, std::less<>> views_;
  std::uint64_t next_ = 1;
};

// Event names are kept to a small alphabet so that they can never be more
// than a name: alphanumeric characters, '-', '/', ':' and '_'.
inline constexpr std::string_view kBadEventNameText =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";
bool valid_event_name(std::string_view name);

}  // namespace casement::core
