#pragma once

// What a page holds open in the shell: files, watches, line readers… Each
// page (web view) has its own table; an id means nothing in another page's.
// A resource closes when the page closes it (`plugin:resources|close`), when
// a new document replaces the page, or when its window goes.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "casement/error.hpp"

namespace casement {

// Anything a plugin keeps for a page. Its destructor releases what it holds;
// it runs when the last user lets go, which may be a worker thread that was
// still using it when the page closed it.
class Resource {
 public:
  virtual ~Resource() = default;
};

inline constexpr std::string_view kNoResourceText = "the resource id is not one of this page's";  // NotFound

class ResourceTable {
 public:
  using Id = std::uint64_t;

  Id add(std::string_view webview, std::shared_ptr<Resource> resource);
  // The resource of the page, of the kind T.
  template <class T>
  Result<std::shared_ptr<T>> get(std::string_view webview, Id id) const {
    auto found = std::dynamic_pointer_cast<T>(find(webview, id));
    if (!found) return fail(ErrorCode::NotFound, std::string(kNoResourceText));
    return found;
  }
  Result<void> close(std::string_view webview, Id id);
  // Everything the page holds.
  void clear(std::string_view webview);
  std::size_t count(std::string_view webview) const;

 private:
  std::shared_ptr<Resource> find(std::string_view webview, Id id) const;

  mutable std::mutex mutex_;
  std::map<std::string, std::map<Id, std::shared_ptr<Resource>>, std::less<>> pages_;
  Id next_ = 1;
};

}  // namespace casement
