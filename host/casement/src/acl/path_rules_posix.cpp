// Candidates resolved as a POSIX system finds them: a symbolic link's target
// is taken in its place, and ".." after a link leads to the target's parent.

#include <deque>

#include "casement/acl/path_pattern.hpp"

namespace casement::acl {

namespace fs = std::filesystem;

Result<fs::path> resolve_path(const fs::path& candidate) {
  if (candidate.native().find(fs::path::value_type(0)) != fs::path::string_type::npos)
    return fail("the path holds a NUL byte");
  std::error_code ec;
  fs::path absolute = candidate.is_absolute() ? candidate : fs::absolute(candidate, ec);
  if (ec) return fail("the path cannot be made absolute: " + ec.message());

  std::deque<fs::path> pending;
  for (const auto& part : absolute.relative_path()) pending.push_back(part);
  fs::path out = absolute.root_path();
  int links = 0;
  while (!pending.empty()) {
    fs::path part = std::move(pending.front());
    pending.pop_front();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // `out` has its links resolved, so its parent is the one the system
      // goes to.
      out = out.parent_path();
      continue;
    }
    fs::path next = out / part;
    auto status = fs::symlink_status(next, ec);
    if (!ec && fs::is_symlink(status)) {
      if (++links > 40) return fail("the path has a loop of symbolic links");
      fs::path target = fs::read_symlink(next, ec);
      if (ec) return fail("a symbolic link of the path cannot be read: " + ec.message());
      if (target.is_absolute()) out = target.root_path();
      std::vector<fs::path> parts;
      for (const auto& t : target.is_absolute() ? target.relative_path() : target) parts.push_back(t);
      pending.insert(pending.begin(), parts.begin(), parts.end());
      continue;
    }
    // Missing components are taken as they stand; a later ".." may lead back
    // into what exists, which is checked again from there.
    out = std::move(next);
  }
  return out;
}

}  // namespace casement::acl
