#include "core/window_registry.hpp"

namespace casement::core {

void WindowRegistry::add(const std::string& label, std::unique_ptr<WindowBackend> backend) {
  std::lock_guard lock(mutex_);
  windows_[label] = std::move(backend);
}

std::shared_ptr<WindowBackend> WindowRegistry::find(std::string_view label) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second;
}

bool WindowRegistry::remove(const std::string& label) {
  std::lock_guard lock(mutex_);
  windows_.erase(label);
  return windows_.empty();
}

std::vector<std::shared_ptr<WindowBackend>> WindowRegistry::all() const {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<WindowBackend>> backends;
  for (auto& [label, backend] : windows_) backends.push_back(backend);
  return backends;
}

std::vector<std::string> WindowRegistry::labels() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& [label, backend] : windows_) out.push_back(label);
  return out;
}

}  // namespace casement::core
