#include "casement/resources.hpp"

#include <vector>

namespace casement {

ResourceTable::Id ResourceTable::add(std::string_view webview, std::shared_ptr<Resource> resource) {
  std::lock_guard lock(mutex_);
  Id id = next_++;
  auto page = pages_.find(webview);
  if (page == pages_.end()) page = pages_.emplace(std::string(webview), std::map<Id, std::shared_ptr<Resource>>{}).first;
  page->second.emplace(id, std::move(resource));
  return id;
}

std::shared_ptr<Resource> ResourceTable::find(std::string_view webview, Id id) const {
  std::lock_guard lock(mutex_);
  auto page = pages_.find(webview);
  if (page == pages_.end()) return nullptr;
  auto it = page->second.find(id);
  return it == page->second.end() ? nullptr : it->second;
}

Result<void> ResourceTable::close(std::string_view webview, Id id) {
  std::shared_ptr<Resource> closing;  // released outside the lock: closing may block
  {
    std::lock_guard lock(mutex_);
    auto page = pages_.find(webview);
    if (page == pages_.end()) return fail(ErrorCode::NotFound, std::string(kNoResourceText));
    auto it = page->second.find(id);
    if (it == page->second.end()) return fail(ErrorCode::NotFound, std::string(kNoResourceText));
    closing = std::move(it->second);
    page->second.erase(it);
  }
  return {};
}

void ResourceTable::clear(std::string_view webview) {
  std::map<Id, std::shared_ptr<Resource>> closing;
  {
    std::lock_guard lock(mutex_);
    auto page = pages_.find(webview);
    if (page == pages_.end()) return;
    closing = std::move(page->second);
    pages_.erase(page);
  }
}

std::size_t ResourceTable::count(std::string_view webview) const {
  std::lock_guard lock(mutex_);
  auto page = pages_.find(webview);
  return page == pages_.end() ? 0 : page->second.size();
}

}  // namespace casement
