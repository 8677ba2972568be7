#include "context/manifests.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "context/app_context.hpp"

namespace {

using casement::acl::ManifestTable;
using casement::acl::ModuleManifest;
using casement::acl::PermissionDefinition;
using Texts = std::vector<std::string>;

const ManifestTable& table() {
  static const ManifestTable built = tessle::context::make_manifest_table();
  return built;
}

const ModuleManifest& manifest(std::string_view key) {
  const ModuleManifest* found = table().find(key);
  if (found == nullptr) throw std::runtime_error("no manifest " + std::string(key));
  return *found;
}

Texts permission_ids(const ModuleManifest& m) {
  Texts out;
  for (const auto& d : m.permissions) out.push_back(d.identifier);
  return out;
}

Texts group_ids(const ModuleManifest& m) {
  Texts out;
  for (const auto& g : m.groups) out.push_back(g.identifier);
  return out;
}

Texts paths_of(const std::optional<std::vector<casement::acl::ScopeEntry>>& entries, const char* member) {
  Texts out;
  for (const auto& e : entries.value_or(std::vector<casement::acl::ScopeEntry>{})) {
    EXPECT_EQ(e.size(), 1u);
    out.push_back(e.at(member).get<std::string>());
  }
  return out;
}

TEST(Manifests, TwentyOneModulesInKeyOrder) {
  const Texts expected = {
      "core",      "core:app",     "core:event",  "core:image", "core:menu", "core:path", "core:resources",
      "core:tray", "core:webview", "core:window", "deep-link",  "dialog",    "fs",        "http",
      "log",       "notification", "opener",      "os",         "process",   "updater",   "websocket"};
  Texts keys;
  for (const auto& entry : table()) keys.push_back(entry.key);
  EXPECT_EQ(keys, expected);
}

TEST(Manifests, CountsPerModule) {
  struct Count {
    const char* key;
    std::size_t permissions;
    std::size_t groups;
    std::size_t default_members;
  };
  const Count counts[] = {
      {"core", 0, 0, 9},           {"core:app", 24, 0, 5},   {"core:event", 8, 0, 4},
      {"core:image", 10, 0, 5},    {"core:menu", 44, 0, 22}, {"core:path", 16, 0, 8},
      {"core:resources", 2, 0, 1}, {"core:tray", 22, 0, 11}, {"core:webview", 36, 0, 4},
      {"core:window", 152, 0, 26}, {"deep-link", 8, 0, 1},   {"dialog", 10, 0, 5},
      {"fs", 136, 151, 3},         {"http", 8, 0, 4},        {"log", 2, 0, 1},
      {"notification", 32, 0, 16}, {"opener", 7, 0, 3},      {"os", 16, 0, 7},
      {"process", 4, 0, 2},        {"updater", 8, 0, 4},     {"websocket", 4, 0, 2},
  };
  std::size_t core = 0, plugins = 0, total = 0, groups = 0;
  for (const Count& c : counts) {
    const ModuleManifest& m = manifest(c.key);
    EXPECT_EQ(m.permissions.size(), c.permissions) << c.key;
    EXPECT_EQ(m.groups.size(), c.groups) << c.key;
    ASSERT_TRUE(m.defaultGroup) << c.key;
    EXPECT_EQ(m.defaultGroup->members.size(), c.default_members) << c.key;
    const std::string key = c.key;
    if (key.starts_with("core:") && key != "core:window") core += m.permissions.size();
    if (!key.starts_with("core") && key != "fs") plugins += m.permissions.size();
    total += m.permissions.size();
    groups += m.groups.size();
  }
  EXPECT_EQ(core, 162u);
  EXPECT_EQ(plugins, 99u);
  EXPECT_EQ(total, 549u);
  EXPECT_EQ(groups, 151u);
}

// The members and their order are in the reviewed dump (context_dump_test);
// here what holds for every default group.
TEST(Manifests, EveryModuleHasADefaultGroupThatNoLookUpFinds) {
  for (const auto& [key, m] : table()) {
    ASSERT_TRUE(m.defaultGroup) << key;
    EXPECT_EQ(m.defaultGroup->identifier, "default") << key;
    EXPECT_EQ(m.defaultGroup->description, "") << key;
    EXPECT_FALSE(m.defaultGroup->members.empty()) << key;
    EXPECT_EQ(m.find_group("default"), nullptr) << key;
  }
}

// Outside `fs` and the opener's URL permission, every definition is one
// command allowed or denied under its hyphenated name, nothing else set.
TEST(Manifests, CommandDefinitionsFollowTheRule) {
  std::size_t with_scope = 0;
  for (const auto& [key, m] : table()) {
    EXPECT_FALSE(m.scopeSchema) << key;
    if (key != "fs") {
      EXPECT_TRUE(m.groups.empty()) << key;
    }
    for (const PermissionDefinition& d : m.permissions) {
      EXPECT_FALSE(d.version || d.description || d.scopeDenied || d.platforms) << key << " " << d.identifier;
      if (d.scopeAllowed) {
        ++with_scope;
        EXPECT_FALSE(d.scopeAllowed->empty()) << d.identifier;
      }
      if (key == "fs" || d.identifier == "allow-default-urls") continue;
      const bool allow = d.identifier.starts_with("allow-");
      const auto& named = allow ? d.commandsAllowed : d.commandsDenied;
      ASSERT_EQ(named.size(), 1u) << key << " " << d.identifier;
      EXPECT_TRUE((allow ? d.commandsDenied : d.commandsAllowed).empty()) << d.identifier;
      std::string expected = (allow ? "allow-" : "deny-") + named[0];
      std::replace(expected.begin(), expected.end(), '_', '-');
      EXPECT_EQ(d.identifier, expected) << key;
      EXPECT_FALSE(d.scopeAllowed) << d.identifier;
    }
  }
  EXPECT_EQ(with_scope, 76u);
}

TEST(Manifests, NearbyIdentifiersSortDirectlyAfterEachOther) {
  struct Adjacent {
    const char* key;
    bool groups;
    const char* first;
    const char* second;
  };
  const Adjacent cases[] = {
      {"core:menu", false, "allow-remove", "allow-remove-at"},
      {"core:tray", false, "allow-set-icon", "allow-set-icon-as-template"},
      {"core:menu", false, "allow-set-as-window-menu", "allow-set-as-windows-menu-for-nsapp"},
      {"core:app", false, "allow-bundle-type", "allow-casement-version"},
      {"core:app", false, "allow-casement-version", "allow-default-window-icon"},
      {"core:window", false, "allow-unminimize", "deny-available-monitors"},
      {"fs", false, "allow-read", "allow-read-dir"},
      {"fs", false, "allow-read-text-file", "allow-read-text-file-lines"},
      {"fs", false, "allow-read-text-file-lines-next", "allow-remove"},
      {"fs", false, "allow-write-text-file", "create-app-specific-dirs"},
      {"fs", false, "deny-watch", "deny-webview-data-linux"},
      {"fs", false, "deny-webview-data-windows", "deny-write"},
      {"fs", false, "read-meta", "scope"},
      {"fs", false, "scope", "scope-app"},
      {"fs", false, "scope-app-recursive", "scope-appcache"},
      {"fs", false, "scope-temp-recursive", "scope-template"},
      {"fs", false, "scope-video-recursive", "write-all"},
      {"fs", true, "allow-app-write-recursive", "allow-appcache-meta"},
      {"fs", true, "allow-temp-write-recursive", "allow-template-meta"},
      {"fs", true, "allow-video-write-recursive", "deny-default"},
  };
  for (const Adjacent& c : cases) {
    const Texts ids = c.groups ? group_ids(manifest(c.key)) : permission_ids(manifest(c.key));
    auto it = std::find(ids.begin(), ids.end(), c.first);
    ASSERT_NE(it, ids.end()) << c.first;
    ASSERT_NE(std::next(it), ids.end()) << c.first;
    EXPECT_EQ(*std::next(it), c.second) << c.key << " after " << c.first;
  }
  EXPECT_EQ(permission_ids(manifest("fs")).front(), "allow-copy-file");
  EXPECT_EQ(permission_ids(manifest("fs")).back(), "write-files");
  EXPECT_EQ(group_ids(manifest("fs")).front(), "allow-app-meta");
  EXPECT_EQ(group_ids(manifest("fs")).back(), "deny-default");
}

TEST(Manifests, DefinitionsThatHideAFault) {
  struct Definition {
    const char* key;
    const char* identifier;
    Texts allowed;
    Texts denied;
    const char* scope_member;  // nullptr: scopeAllowed absent
    Texts scope;
  };
  const Definition cases[] = {
      {"core:webview", "deny-webview-close", {}, {"webview_close"}, nullptr, {}},
      {"core:resources", "allow-close", {"close"}, {}, nullptr, {}},
      {"core:window", "allow-set-title", {"set_title"}, {}, nullptr, {}},
      {"core:window", "deny-set-title", {}, {"set_title"}, nullptr, {}},
      {"core:window", "deny-internal-toggle-maximize", {}, {"internal_toggle_maximize"}, nullptr, {}},
      {"core:app", "allow-casement-version", {"casement_version"}, {}, nullptr, {}},
      {"log", "deny-log", {}, {"log"}, nullptr, {}},
      {"updater", "allow-download-and-install", {"download_and_install"}, {}, nullptr, {}},
      {"opener", "allow-default-urls", {}, {}, "url", {"mailto:*", "tel:*", "http://*", "https://*"}},
      {"fs", "allow-read-text-file-lines", {"read_text_file_lines", "read_text_file_lines_next"}, {}, nullptr, {}},
      {"fs", "allow-read-text-file-lines-next", {"read_text_file_lines_next"}, {}, nullptr, {}},
      {"fs", "deny-read-text-file-lines", {}, {"read_text_file_lines"}, nullptr, {}},
      {"fs", "allow-write-file", {"write_file", "open", "write"}, {}, nullptr, {}},
      {"fs", "deny-write-file", {}, {"write_file"}, nullptr, {}},
      {"fs", "deny-webview-data-linux", {}, {}, nullptr, {}},
      {"fs", "deny-webview-data-windows", {}, {}, nullptr, {}},
      {"fs", "scope", {}, {}, nullptr, {}},
      {"fs", "create-app-specific-dirs", {"mkdir", "scope-app-index"}, {}, nullptr, {}},
      {"fs",
       "read-app-specific-dirs-recursive",
       {"read_dir", "read_file", "read_text_file", "read_text_file_lines", "read_text_file_lines_next", "exists",
        "scope-app-recursive"},
       {},
       nullptr,
       {}},
      {"fs",
       "read-all",
       {"read_dir", "read_file", "read", "open", "read_text_file", "read_text_file_lines", "read_text_file_lines_next",
        "seek", "stat", "lstat", "fstat", "exists", "watch", "unwatch"},
       {},
       nullptr,
       {}},
      {"fs", "read-meta", {"read_dir", "stat", "lstat", "fstat", "exists", "size"}, {}, nullptr, {}},
      {"fs",
       "write-all",
       {"mkdir", "create", "copy_file", "remove", "rename", "truncate", "ftruncate", "write", "write_file",
        "write_text_file"},
       {},
       nullptr,
       {}},
      {"fs",
       "scope-app",
       {},
       {},
       "path",
       {"$APPCONFIG", "$APPCONFIG/*", "$APPDATA", "$APPDATA/*", "$APPLOCALDATA", "$APPLOCALDATA/*", "$APPCACHE",
        "$APPCACHE/*", "$APPLOG", "$APPLOG/*"}},
      {"fs", "scope-app-index", {}, {}, "path", {"$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE", "$APPLOG"}},
      {"fs",
       "scope-app-recursive",
       {},
       {},
       "path",
       {"$APPCONFIG", "$APPCONFIG/**", "$APPDATA", "$APPDATA/**", "$APPLOCALDATA", "$APPLOCALDATA/**", "$APPCACHE",
        "$APPCACHE/**", "$APPLOG", "$APPLOG/**"}},
      {"fs", "scope-appcache-index", {}, {}, "path", {"$APPCACHE"}},
      {"fs", "scope-home-index", {}, {}, "path", {"$HOME"}},
      {"fs", "scope-home", {}, {}, "path", {"$HOME", "$HOME/*"}},
      {"fs", "scope-home-recursive", {}, {}, "path", {"$HOME", "$HOME/**"}},
      {"fs", "scope-download", {}, {}, "path", {"$DOWNLOAD", "$DOWNLOAD/*"}},
      {"fs", "scope-template-recursive", {}, {}, "path", {"$TEMPLATE", "$TEMPLATE/**"}},
  };
  for (const Definition& c : cases) {
    const PermissionDefinition* d = manifest(c.key).find_permission(c.identifier);
    ASSERT_NE(d, nullptr) << c.key << " " << c.identifier;
    EXPECT_EQ(d->identifier, c.identifier);
    EXPECT_EQ(d->commandsAllowed, c.allowed) << c.identifier;
    EXPECT_EQ(d->commandsDenied, c.denied) << c.identifier;
    EXPECT_EQ(d->scopeAllowed.has_value(), c.scope_member != nullptr) << c.identifier;
    if (c.scope_member) {
      EXPECT_EQ(paths_of(d->scopeAllowed, c.scope_member), c.scope) << c.identifier;
    }
    EXPECT_FALSE(d->scopeDenied || d->description || d->version || d->platforms) << c.identifier;
  }
}

TEST(Manifests, LookUpsThatFindNothing) {
  struct Missing {
    const char* key;
    const char* identifier;
  };
  const Missing permissions[] = {
      {"fs", "default"},
      {"fs", "deny-default"},
      {"fs", "allow-app-meta"},
      {"opener", "deny-default-urls"},
      {"core:window", "allow_set_title"},
      {"core:window", "Allow-set-title"},
      {"core:app", "allow-app-version"},
      {"core", "allow-version"},
  };
  for (const Missing& c : permissions)
    EXPECT_EQ(manifest(c.key).find_permission(c.identifier), nullptr) << c.identifier;
  EXPECT_EQ(manifest("fs").find_group("default"), nullptr);
  EXPECT_EQ(manifest("fs").find_group("read-all"), nullptr);
  for (const char* key : {"window", "core:windows", "core:", "plugin:fs", "FS", "shell", "tessle"}) {
    EXPECT_EQ(table().find(key), nullptr) << key;
  }
  // The host's own commands are not in any manifest.
  for (const auto& [key, m] : table()) {
    for (const auto& d : m.permissions) {
      for (const char* host : {"set_taskbar_badge", "set_dock_badge", "send_native_notification"}) {
        EXPECT_EQ(std::ranges::count(d.commandsAllowed, host) + std::ranges::count(d.commandsDenied, host), 0);
      }
    }
  }
}

TEST(Manifests, FsFamiliesAndGroups) {
  const ModuleManifest& fs = manifest("fs");
  std::size_t allow = 0, deny = 0, scope = 0;
  for (const auto& d : fs.permissions) {
    allow += d.identifier.starts_with("allow-");
    deny += d.identifier.starts_with("deny-");
    scope += d.identifier.starts_with("scope-");
  }
  EXPECT_EQ(allow, 25u);
  EXPECT_EQ(deny, 27u);
  EXPECT_EQ(scope, 75u);
  EXPECT_EQ(fs.permissions.size() - allow - deny - scope - 1, 8u);  // bundles, besides `scope`

  struct Group {
    const char* identifier;
    Texts members;
  };
  const Group groups[] = {
      {"allow-app-meta", {"read-meta", "scope-app-index"}},
      {"allow-app-meta-recursive", {"read-meta", "scope-app-recursive"}},
      {"allow-app-read", {"read-all", "scope-app"}},
      {"allow-appcache-write", {"write-all", "scope-appcache"}},
      {"allow-download-read", {"read-all", "scope-download"}},
      {"allow-download-write", {"write-all", "scope-download"}},
      {"allow-home-read-recursive", {"read-all", "scope-home-recursive"}},
      {"allow-template-meta", {"read-meta", "scope-template-index"}},
      {"allow-video-write-recursive", {"write-all", "scope-video-recursive"}},
      {"deny-default", {"deny-webview-data-linux", "deny-webview-data-windows"}},
  };
  for (const Group& g : groups) {
    const auto* group = fs.find_group(g.identifier);
    ASSERT_NE(group, nullptr) << g.identifier;
    EXPECT_EQ(group->members, g.members) << g.identifier;
  }
  for (const auto& group : fs.groups) {
    EXPECT_EQ(group.description, "") << group.identifier;
    EXPECT_EQ(group.identifier.starts_with("allow-"), group.identifier != "deny-default");
    EXPECT_EQ(fs.find_permission(group.identifier), nullptr) << group.identifier;
    for (const auto& member : group.members) EXPECT_NE(fs.find_permission(member), nullptr) << member;
  }
  // `default`'s third member is a group, not a permission.
  EXPECT_EQ(fs.defaultGroup->members[2], "deny-default");
  EXPECT_EQ(fs.find_permission("deny-default"), nullptr);
  EXPECT_NE(fs.find_group("deny-default"), nullptr);
}

TEST(Manifests, CoreMembersResolveToTheModulesDefaultGroups) {
  for (const std::string& member : manifest("core").defaultGroup->members) {
    auto resolved = table().resolve(member, "core");
    ASSERT_TRUE(resolved) << member;
    ASSERT_NE(resolved->group, nullptr) << member;
    EXPECT_EQ(resolved->group, &*table().find(resolved->module)->defaultGroup) << member;
    // Every bare member of that group is a definition of its own module.
    for (const std::string& inner : resolved->group->members) {
      auto target = table().resolve(inner, resolved->module);
      ASSERT_TRUE(target) << inner;
      EXPECT_NE(target->permission, nullptr) << inner;
    }
  }
  EXPECT_EQ(table().resolve("core:webview:default")->group->members.size(), 4u);
  EXPECT_EQ(table().resolve("core:window:default")->manifest, &manifest("core:window"));
}

TEST(Manifests, TheContextHoldsTheTable) {
  auto context = tessle::context::build_context(casement::custom_scheme_origins());
  ASSERT_TRUE(context);
  ASSERT_NE(context->manifests, nullptr);
  EXPECT_EQ(*context->manifests, table());
}

}  // namespace
