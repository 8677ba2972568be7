#pragma once

// The platform's file notifications for `watch`: one watcher per call, its
// events handed to `sink` on a thread of the watcher's own until the watcher
// goes (the destructor stops that thread and waits for it).

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "casement/error.hpp"

namespace casement::plugins::fs::sys {

struct WatchEvent {
  // "create", "modify", "remove" or "rename".
  std::string kind;
  std::vector<std::filesystem::path> paths;
};

class Watcher {
 public:
  virtual ~Watcher() = default;
};

using WatchSink = std::function<void(WatchEvent)>;

// `paths` checked and resolved; `recursive`: folders below them too, also
// those made later.
Result<std::unique_ptr<Watcher>> watch(const std::vector<std::filesystem::path>& paths, bool recursive,
                                       WatchSink sink);

}  // namespace casement::plugins::fs::sys
