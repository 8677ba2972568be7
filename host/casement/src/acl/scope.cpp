#include "casement/acl/scope.hpp"

#include "casement/acl/url_pattern.hpp"

namespace casement::acl {

namespace {

// The pattern text of an entry, for entries of the kind `member`.
const std::string* pattern_of(const Json* entry, const char* member) {
  if (!entry) return nullptr;
  if (entry->is_string()) return entry->get_ptr<const std::string*>();
  if (!entry->is_object()) return nullptr;
  auto it = entry->find(member);
  if (it == entry->end() || !it->is_string()) return nullptr;
  return it->get_ptr<const std::string*>();
}

template <class Matches>
bool allowed_by(const CommandScopes& scopes, const char* member, Matches&& matches) {
  for (const Json* entry : scopes.denied)
    if (const std::string* text = pattern_of(entry, member); text && matches(*text)) return false;
  for (const Json* entry : scopes.allowed)
    if (const std::string* text = pattern_of(entry, member); text && matches(*text)) return true;
  return false;
}

}  // namespace

bool scope_allows_url(const CommandScopes& scopes, const Url& url) {
  return allowed_by(scopes, "url", [&](const std::string& text) {
    auto pattern = UrlPattern::compile(text);
    return pattern && pattern->matches(url);
  });
}

bool scope_allows_url(const CommandScopes& scopes, std::string_view text) {
  auto url = Url::parse(text);
  return url && scope_allows_url(scopes, *url);
}

bool scope_allows_resolved(const CommandScopes& scopes, const std::filesystem::path& resolved,
                           const PathVariables& vars, PathMatchOptions options) {
  auto u8 = resolved.generic_u8string();
  auto normal = normal_path(std::string(u8.begin(), u8.end()), vars.style());
  if (!normal) return false;
  return allowed_by(scopes, "path", [&](const std::string& text) {
    auto matches = match_path_pattern(text, vars, *normal, options);
    return matches && *matches;
  });
}

std::optional<std::filesystem::path> scoped_path(const CommandScopes& scopes, const std::filesystem::path& candidate,
                                                 const PathVariables& vars, PathMatchOptions options) {
  auto resolved = resolve_path(candidate);
  if (!resolved || !scope_allows_resolved(scopes, *resolved, vars, options)) return std::nullopt;
  return std::move(*resolved);
}

bool scope_allows_path(const CommandScopes& scopes, const std::filesystem::path& candidate,
                       const PathVariables& vars, PathMatchOptions options) {
  return scoped_path(scopes, candidate, vars, options).has_value();
}

}  // namespace casement::acl
