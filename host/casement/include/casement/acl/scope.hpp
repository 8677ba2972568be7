#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "casement/acl/path_pattern.hpp"
#include "casement/ipc.hpp"
#include "casement/url.hpp"

namespace casement::acl {

// The one place where a plugin checks a target against the scopes of its
// call (Invoke::scopes). A target is allowed when it matches no denied entry
// and at least one allowed entry: a denial wins. Entries are objects with a
// "url" or "path" member holding the pattern (a bare text is taken as the
// pattern too); an entry of the other kind, or one that does not compile,
// matches nothing.

// URL entries: see UrlPattern.
bool scope_allows_url(const CommandScopes& scopes, const Url& url);
// The text is parsed first; a text that is no URL is refused. Act on the
// parsed URL's to_string(), not on the text.
bool scope_allows_url(const CommandScopes& scopes, std::string_view url);

// Path entries: see match_path_pattern. A plugin makes its PathVariables once
// (PathVariables::for_app with the application's identifier). The candidate is resolved (resolve_path)
// before matching; the resolved path is returned when it is allowed, and it is
// the path the command must act on, so that the check and the act agree.
std::optional<std::filesystem::path> scoped_path(const CommandScopes& scopes, const std::filesystem::path& candidate,
                                                 const PathVariables& vars, PathMatchOptions options = {});
bool scope_allows_path(const CommandScopes& scopes, const std::filesystem::path& candidate,
                       const PathVariables& vars, PathMatchOptions options = {});
// The same for a path already resolved: matched as it stands.
bool scope_allows_resolved(const CommandScopes& scopes, const std::filesystem::path& resolved,
                           const PathVariables& vars, PathMatchOptions options = {});

}  // namespace casement::acl
