#pragma once

// What pages hold in the shell, by id: an id belongs to the page that made
// it, other pages find nothing under it, and what a page holds is taken in
// one step when the page goes. Ids are unique across pages. Thread-safe.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace casement::plugins::http {

template <class T>
class PageTable {
 public:
  std::uint64_t add(const std::string& page, std::shared_ptr<T> item) {
    std::lock_guard lock(mutex_);
    std::uint64_t id = next_++;
    items_.emplace(id, Entry{page, std::move(item)});
    return id;
  }

  std::shared_ptr<T> find(const std::string& page, std::uint64_t id) const {
    std::lock_guard lock(mutex_);
    auto it = items_.find(id);
    return it == items_.end() || it->second.page != page ? nullptr : it->second.item;
  }

  std::shared_ptr<T> take(const std::string& page, std::uint64_t id) {
    std::lock_guard lock(mutex_);
    auto it = items_.find(id);
    if (it == items_.end() || it->second.page != page) return nullptr;
    auto item = std::move(it->second.item);
    items_.erase(it);
    return item;
  }

  // Drops the entry if it still holds `item` (it may have been taken).
  void forget(std::uint64_t id, const T* item) {
    std::lock_guard lock(mutex_);
    auto it = items_.find(id);
    if (it != items_.end() && it->second.item.get() == item) items_.erase(it);
  }

  std::vector<std::shared_ptr<T>> take_page(const std::string& page) { return take_if([&](auto& e) { return e.page == page; }); }
  std::vector<std::shared_ptr<T>> take_all() { return take_if([](auto&) { return true; }); }

 private:
  struct Entry {
    std::string page;
    std::shared_ptr<T> item;
  };

  template <class Pred>
  std::vector<std::shared_ptr<T>> take_if(Pred pred) {
    std::vector<std::shared_ptr<T>> taken;
    std::lock_guard lock(mutex_);
    for (auto it = items_.begin(); it != items_.end();) {
      if (pred(it->second)) {
        taken.push_back(std::move(it->second.item));
        it = items_.erase(it);
      } else {
        ++it;
      }
    }
    return taken;
  }

  mutable std::mutex mutex_;
  std::uint64_t next_ = 1;
  std::map<std::uint64_t, Entry> items_;
};

}  // namespace casement::plugins::http
