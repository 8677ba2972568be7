#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "casement/runtime.hpp"

namespace casement::core {

// The application's windows by label. Changed on the main thread only; looked
// up from any thread. A backend found here stays alive while the finder holds
// it, even if its window is removed meanwhile.
class WindowRegistry {
 public:
  void add(const std::string& label, std::unique_ptr<WindowBackend> backend);
  std::shared_ptr<WindowBackend> find(std::string_view label) const;
  // True when the window was the last one.
  bool remove(const std::string& label);
  std::vector<std::shared_ptr<WindowBackend>> all() const;
  std::vector<std::string> labels() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<WindowBackend>, std::less<>> windows_;
};

}  // namespace casement::core
