#include "casement/path_consent.hpp"

#include <algorithm>

namespace casement {

namespace fs = std::filesystem;

namespace {

// Whether `path` lies below `folder`, component by component (no text
// prefix: "/a/bc" is not below "/a/b").
bool is_below(const fs::path& folder, const fs::path& path) {
  auto f = folder.begin();
  auto p = path.begin();
  for (; f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // the empty last part of "/a/b/"
    if (p == path.end() || *f != *p) return false;
  }
  return p != path.end();
}

}  // namespace

void PathConsent::grant(std::string_view window, const fs::path& path, PathAccess access, bool below) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(window);
  if (it == windows_.end()) it = windows_.emplace(std::string(window), std::vector<Grant>{}).first;
  it->second.push_back({path.lexically_normal(), access, below});
}

bool PathConsent::allows(std::string_view window, const fs::path& path, PathAccess access) const {
  const fs::path normal = path.lexically_normal();
  std::lock_guard lock(mutex_);
  auto it = windows_.find(window);
  if (it == windows_.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(), [&](const Grant& g) {
    return g.access == access && (g.path == normal || (g.below && is_below(g.path, normal)));
  });
}

}  // namespace casement
