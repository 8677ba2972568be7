#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casement/acl/manifest.hpp"

namespace {

using casement::acl::ManifestTable;
using casement::acl::ModuleManifest;
using casement::acl::PermissionDefinition;
using casement::acl::PermissionGroup;
using casement::acl::PermissionMap;
using casement::acl::split_reference;

PermissionDefinition named(std::string identifier, std::vector<std::string> allowed = {}) {
  PermissionDefinition definition;
  definition.identifier = std::move(identifier);
  definition.commandsAllowed = std::move(allowed);
  return definition;
}

std::vector<std::string> identifiers(const PermissionMap& map) {
  std::vector<std::string> out;
  for (const auto& definition : map) out.push_back(definition.identifier);
  return out;
}

TEST(ManifestMap, IteratesInByteOrderWhateverTheInsertionOrder) {
  // A prefix sorts first, the hyphen before letters, and bytes compare
  // unsigned: 0xff sorts after every ASCII character.
  const std::vector<std::string> sorted = {"a",    "a-b",      "ab", "allow-remove", "allow-remove-at",
                                           "core", "core:app", "z",  "\xc3\xa9",     "\xff"};
  const std::vector<std::vector<int>> orders = {
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {4, 9, 0, 6, 2, 8, 1, 5, 3, 7}};
  for (const auto& order : orders) {
    PermissionMap map;
    for (int i : order) map.insert(named(sorted[i]));
    EXPECT_EQ(identifiers(map), sorted);
  }
}

TEST(ManifestMap, InsertingUnderAPresentKeyReplacesIt) {
  for (const std::string key : {"a", "m", "z"}) {  // first, middle and last entry
    PermissionMap map;
    for (const char* id : {"a", "m", "z"}) map.insert(named(id, {"old"}));
    map.insert(named(key, {"new"}));
    ASSERT_EQ(map.size(), 3u) << key;
    EXPECT_EQ(map.find(key)->commandsAllowed, std::vector<std::string>{"new"}) << key;
    EXPECT_EQ(identifiers(map), (std::vector<std::string>{"a", "m", "z"}));
  }
}

TEST(ManifestMap, FindsOnlyExactKeys) {
  PermissionMap map;
  map.insert(named("allow-set-title"));
  map.insert(named("allow-set-title-bar-style"));
  EXPECT_NE(map.find("allow-set-title"), nullptr);
  for (const char* missing : {"allow-set", "allow_set_title", "Allow-set-title", "allow-set-title ", ""}) {
    EXPECT_EQ(map.find(missing), nullptr) << missing;
  }
  EXPECT_EQ(PermissionMap{}.find("a"), nullptr);
}

TEST(ManifestReference, SplitsAtTheLastColon) {
  struct Case {
    std::string_view reference;
    std::optional<std::string_view> module;
    std::string_view identifier;
  };
  const Case cases[] = {
      {"core:path:default", "core:path", "default"},
      {"fs:allow-app-meta", "fs", "allow-app-meta"},
      {"allow-version", std::nullopt, "allow-version"},
      {"default", std::nullopt, "default"},
      {":default", "", "default"},
      {"core:", "core", ""},
  };
  for (const Case& c : cases) {
    const auto split = split_reference(c.reference);
    EXPECT_EQ(split.module, c.module) << c.reference;
    EXPECT_EQ(split.identifier, c.identifier) << c.reference;
  }
}

class ManifestTableResolve : public ::testing::Test {
 protected:
  void SetUp() override {
    ModuleManifest path;
    path.permissions.insert(named("allow-join", {"join"}));
    path.defaultGroup = PermissionGroup{"default", "", {"allow-join"}};
    path.groups.insert(PermissionGroup{"joining", "", {"allow-join"}});
    table.insert("core:path", std::move(path));
    ModuleManifest core;
    core.defaultGroup = PermissionGroup{"default", "", {"core:path:default"}};
    table.insert("core", std::move(core));
    table.insert("bare", ModuleManifest{});  // no default group
  }
  ManifestTable table;
};

TEST_F(ManifestTableResolve, FindsManifestsByExactKey) {
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table.begin()->key, "bare");
  EXPECT_EQ(std::next(table.begin())->key, "core");  // before "core:path"
  EXPECT_NE(table.find("core:path"), nullptr);
  EXPECT_EQ(table.find("core:pat"), nullptr);
  EXPECT_EQ(table.find("path"), nullptr);
}

TEST_F(ManifestTableResolve, ResolvesQualifiedAndBareReferences) {
  const ModuleManifest* path = table.find("core:path");

  auto by_default = table.resolve("core:path:default");
  ASSERT_TRUE(by_default);
  EXPECT_EQ(by_default->module, "core:path");
  EXPECT_EQ(by_default->manifest, path);
  EXPECT_EQ(by_default->group, &*path->defaultGroup);
  EXPECT_EQ(by_default->permission, nullptr);

  auto permission = table.resolve("allow-join", "core:path");
  ASSERT_TRUE(permission);
  EXPECT_EQ(permission->permission, path->find_permission("allow-join"));
  EXPECT_EQ(permission->group, nullptr);

  auto group = table.resolve("core:path:joining", "core");
  ASSERT_TRUE(group);
  EXPECT_EQ(group->group, path->find_group("joining"));

  // The default group is never found in `groups`.
  EXPECT_EQ(path->find_group("default"), nullptr);
}

TEST_F(ManifestTableResolve, FindsNothingForUnknownReferences) {
  for (const char* reference :
       {"core:path:allow-split", "core:paths:default", "window:default", "bare:default", "core:path:", "allow-join"}) {
    EXPECT_FALSE(table.resolve(reference, "core")) << reference;
  }
}

}  // namespace
