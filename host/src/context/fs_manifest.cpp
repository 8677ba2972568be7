// The file-system plugin's permissions: allow and deny per command (with two
// exceptions), the command bundles, and three directory-scope permissions per
// directory token. Its groups are built in fs_access_sets.cpp.

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "casement/ascii.hpp"
#include "context/fs_access_sets.hpp"
#include "context/fs_directories.hpp"
#include "context/manifest_rules.hpp"
#include "context/manifests.hpp"

namespace tessle::context {

namespace {

using casement::acl::PermissionDefinition;
using casement::acl::PermissionMap;
using casement::acl::ScopeEntry;

constexpr std::string_view kFsCommands[] = {
    "copy_file",
    "create",
    "exists",
    "fstat",
    "ftruncate",
    "lstat",
    "mkdir",
    "open",
    "read",
    "read_dir",
    "read_file",
    "read_text_file",
    "read_text_file_lines",
    "read_text_file_lines_next",
    "remove",
    "rename",
    "seek",
    "size",
    "stat",
    "truncate",
    "unwatch",
    "watch",
    "write",
    "write_file",
    "write_text_file",
};

// Allow-definitions that allow more than their own command; their deny twins
// keep the rule.
struct AllowException {
  std::string_view command;
  std::span<const std::string_view> allowed;
};
constexpr std::string_view kReadTextFileLines[] = {"read_text_file_lines", "read_text_file_lines_next"};
constexpr std::string_view kWriteFile[] = {"write_file", "open", "write"};
constexpr AllowException kAllowExceptions[] = {
    {"read_text_file_lines", kReadTextFileLines},
    {"write_file", kWriteFile},
};

// Deny permissions that deny nothing; the group `deny-default` names them.
constexpr std::string_view kEmptyDenials[] = {"deny-webview-data-linux", "deny-webview-data-windows"};

struct Bundle {
  std::string_view identifier;
  std::span<const std::string_view> allowed;
};
constexpr std::string_view kReadAll[] = {"read_dir",
                                         "read_file",
                                         "read",
                                         "open",
                                         "read_text_file",
                                         "read_text_file_lines",
                                         "read_text_file_lines_next",
                                         "seek",
                                         "stat",
                                         "lstat",
                                         "fstat",
                                         "exists",
                                         "watch",
                                         "unwatch"};
constexpr std::string_view kReadDirs[] = {"read_dir", "stat", "lstat", "fstat", "exists"};
constexpr std::string_view kReadFiles[] = {
    "read_file", "read",  "open",  "read_text_file", "read_text_file_lines", "read_text_file_lines_next", "seek",
    "stat",      "lstat", "fstat", "exists"};
constexpr std::string_view kReadMeta[] = {"read_dir", "stat", "lstat", "fstat", "exists", "size"};
constexpr std::string_view kWriteAll[] = {"mkdir",    "create",    "copy_file", "remove",     "rename",
                                          "truncate", "ftruncate", "write",     "write_file", "write_text_file"};
constexpr std::string_view kWriteFiles[] = {"create",    "copy_file", "remove",     "rename",         "truncate",
                                            "ftruncate", "write",     "write_file", "write_text_file"};
// The last entries are identifiers of scope permissions, kept as command names
// as the catalogue states them; they grant no command and add no scope.
constexpr std::string_view kCreateAppSpecificDirs[] = {"mkdir", "scope-app-index"};
constexpr std::string_view kReadAppSpecificDirsRecursive[] = {
    "read_dir", "read_file",          "read_text_file", "read_text_file_lines", "read_text_file_lines_next",
    "exists",   "scope-app-recursive"};

// Split where they fall in the map, so that the permissions are built in
// identifier order: the create bundle sorts between the allow- and the deny-
// permissions, the write bundles after every scope permission.
constexpr Bundle kCreateBundle = {"create-app-specific-dirs", kCreateAppSpecificDirs};
constexpr Bundle kReadBundles[] = {
    {"read-all", kReadAll},   {"read-app-specific-dirs-recursive", kReadAppSpecificDirsRecursive},
    {"read-dirs", kReadDirs}, {"read-files", kReadFiles},
    {"read-meta", kReadMeta},
};
constexpr Bundle kWriteBundles[] = {
    {"write-all", kWriteAll},
    {"write-files", kWriteFiles},
};
constexpr std::size_t kBundleCount = 1 + std::size(kReadBundles) + std::size(kWriteBundles);

// Holds only its identifier.
constexpr std::string_view kEmptyScope = "scope";

// The three depths of a directory-scope permission: the directory alone, or
// with one more entry for its contents one level or any levels deep.
struct ScopeKind {
  std::string_view suffix;   // after `scope-{dir}`
  std::string_view pattern;  // after the directory, empty for none
};
constexpr ScopeKind kScopeKinds[] = {{"", "/*"}, {"-index", ""}, {"-recursive", "/**"}};

ScopeEntry path_entry(std::string text) {
  casement::Json::object_t entry;
  entry.emplace("path", std::move(text));
  return ScopeEntry(std::move(entry));
}

std::span<const std::string_view> token_directories(std::size_t index) {
  if (index == 0) return kAppDirectories;
  return std::span(&kBaseDirectoryVariables[index - 1], 1);
}

PermissionDefinition bare_definition(std::string_view identifier) {
  PermissionDefinition definition;
  definition.identifier = identifier;
  return definition;
}

PermissionDefinition allowing(std::string_view identifier, std::span<const std::string_view> commands) {
  PermissionDefinition definition = bare_definition(identifier);
  definition.commandsAllowed.assign(commands.begin(), commands.end());
  return definition;
}

PermissionDefinition directory_scope(const std::string& token, std::span<const std::string_view> directories,
                                     const ScopeKind& kind) {
  PermissionDefinition definition;
  definition.identifier.reserve(6 + token.size() + kind.suffix.size());
  definition.identifier.append("scope-").append(token).append(kind.suffix);
  std::vector<ScopeEntry> entries;
  entries.reserve(directories.size() * (kind.pattern.empty() ? 1 : 2));
  for (std::string_view directory : directories) {
    entries.push_back(path_entry(std::string(directory)));
    if (!kind.pattern.empty()) entries.push_back(path_entry(std::string(directory).append(kind.pattern)));
  }
  definition.scopeAllowed = std::move(entries);
  return definition;
}

PermissionMap fs_permissions() {
  PermissionMap permissions;
  permissions.reserve(2 * std::size(kFsCommands) + std::size(kEmptyDenials) + kBundleCount + 1 +
                      std::size(kScopeKinds) * kDirectoryTokenCount);
  for (std::string_view command : kFsCommands) {
    auto exception = std::ranges::find(kAllowExceptions, command, &AllowException::command);
    if (exception == std::end(kAllowExceptions)) {
      permissions.insert(allow_definition(command));
    } else {
      permissions.insert(allowing(permission_identifier(kAllowPrefix, command), exception->allowed));
    }
  }
  permissions.insert(allowing(kCreateBundle.identifier, kCreateBundle.allowed));
  for (std::string_view command : kFsCommands) permissions.insert(deny_definition(command));
  // The map files these between `deny-watch` and `deny-write`.
  for (std::string_view identifier : kEmptyDenials) permissions.insert(bare_definition(identifier));
  for (const Bundle& bundle : kReadBundles) permissions.insert(allowing(bundle.identifier, bundle.allowed));
  permissions.insert(bare_definition(kEmptyScope));
  for (std::size_t i = 0; i < kDirectoryTokenCount; ++i) {
    const std::string token = directory_token(i);
    for (const ScopeKind& kind : kScopeKinds) {
      permissions.insert(directory_scope(token, token_directories(i), kind));
    }
  }
  for (const Bundle& bundle : kWriteBundles) permissions.insert(allowing(bundle.identifier, bundle.allowed));
  return permissions;
}

}  // namespace

std::string directory_token(std::size_t index) {
  if (index == 0) return std::string(kAppToken);
  return casement::ascii_lower(kBaseDirectoryVariables[index - 1].substr(1));
}

casement::acl::ModuleManifest fs_manifest() {
  casement::acl::ModuleManifest manifest;
  manifest.permissions = fs_permissions();
  manifest.groups = fs_groups();
  manifest.defaultGroup = fs_default_group();
  return manifest;
}

}  // namespace tessle::context
