#pragma once

// Paths the user handed to a window by their own act (a dialog pick, a
// drop): reachable for that window's file commands beside its scopes, until
// the program ends. Nothing else adds to it.

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace casement {

enum class PathAccess { Read, Write };

class PathConsent {
 public:
  // `path` absolute with its links resolved, as the commands check theirs.
  // `below`: a folder, with everything in it.
  void grant(std::string_view window, const std::filesystem::path& path, PathAccess access, bool below = false);
  bool allows(std::string_view window, const std::filesystem::path& path, PathAccess access) const;

 private:
  struct Grant {
    std::filesystem::path path;
    PathAccess access;
    bool below;
  };
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<Grant>, std::less<>> windows_;
};

}  // namespace casement
