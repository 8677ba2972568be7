#include "context/fs_access_sets.hpp"

#include <string>

#include "context/fs_directories.hpp"
#include "context/manifest_rules.hpp"

namespace tessle::context {

namespace {

using casement::acl::PermissionGroup;

// One row per group of a token: `allow-{dir}{suffix}` holds the bundle and
// then `scope-{dir}{scope}`. The recursive groups all take the recursive
// scope; the meta group without depth takes the index scope.
struct AccessSet {
  std::string_view suffix;
  std::string_view bundle;
  std::string_view scope;
};
constexpr AccessSet kAccessSets[] = {
    {"-meta", "read-meta", "-index"}, {"-meta-recursive", "read-meta", "-recursive"},
    {"-read", "read-all", ""},        {"-read-recursive", "read-all", "-recursive"},
    {"-write", "write-all", ""},      {"-write-recursive", "write-all", "-recursive"},
};

constexpr std::string_view kDenyDefault = "deny-default";
constexpr std::string_view kDenyDefaultMembers[] = {"deny-webview-data-linux", "deny-webview-data-windows"};
constexpr std::string_view kDefaultMembers[] = {"create-app-specific-dirs", "read-app-specific-dirs-recursive",
                                                kDenyDefault};

std::string joined(std::string_view a, std::string_view b, std::string_view c) {
  std::string text;
  text.reserve(a.size() + b.size() + c.size());
  text.append(a).append(b).append(c);
  return text;
}

}  // namespace

casement::acl::GroupMap fs_groups() {
  casement::acl::GroupMap groups;
  groups.reserve(kDirectoryTokenCount * std::size(kAccessSets) + 1);
  // Token by token and row by row is already the groups' key order.
  for (std::size_t i = 0; i < kDirectoryTokenCount; ++i) {
    const std::string token = directory_token(i);
    for (const AccessSet& set : kAccessSets) {
      PermissionGroup group;
      group.identifier = joined(kAllowPrefix, token, set.suffix);
      group.members.reserve(2);
      group.members.emplace_back(set.bundle);
      group.members.push_back(joined("scope-", token, set.scope));
      groups.insert(std::move(group));
    }
  }
  groups.insert(
      PermissionGroup{std::string(kDenyDefault), {}, {std::begin(kDenyDefaultMembers), std::end(kDenyDefaultMembers)}});
  return groups;
}

PermissionGroup fs_default_group() { return default_group({std::begin(kDefaultMembers), std::end(kDefaultMembers)}); }

}  // namespace tessle::context
