#pragma once

// From the page's path to the one the plugin acts on: joined with the base
// directory the call names, its links resolved, and checked against the
// call's scopes and the paths the user handed to the window. Nothing is
// touched before the check passes.

#include <filesystem>
#include <optional>
#include <string>

#include "casement/acl/path_pattern.hpp"
#include "casement/error.hpp"
#include "casement/ipc.hpp"
#include "casement/path_consent.hpp"

namespace casement::plugins::fs {

struct TargetRules {
  acl::PathVariables vars;
  acl::PathMatchOptions match;
  std::string identifier;  // names the application's own base directories
};

// The command acts on a link itself (lstat, remove, rename): the link's own
// place is checked and acted on, and what it points to must be in scope too.
enum class FinalLink { Follow, Keep };

struct TargetRequest {
  std::string_view text;                // the page's path
  std::optional<std::string> base_dir;  // "AppCache", ...
  PathAccess access = PathAccess::Read;
  FinalLink final_link = FinalLink::Follow;
};

// Whether a path already resolved is within the call's reach.
bool within_reach(const TargetRules& rules, const Invoke& call, const PathConsent& consent,
                  const std::filesystem::path& resolved, PathAccess access);

// The checked absolute path, or why it is refused.
Result<std::filesystem::path> checked_target(const TargetRules& rules, const Invoke& call, const PathConsent& consent,
                                             const TargetRequest& request);

}  // namespace casement::plugins::fs
