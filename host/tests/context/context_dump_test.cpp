#include "context/context_dump.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "context/app_context.hpp"

namespace {

using tessle::context::OrderedJson;
using Texts = std::vector<std::string>;

// Written from the catalogue's tables, one definition or group per line.
const OrderedJson& golden() {
  static const OrderedJson parsed = [] {
    std::ifstream in(TESSLE_CONTEXT_TEST_DATA "/context_dump.json");
    std::stringstream text;
    text << in.rdbuf();
    return OrderedJson::parse(text.str());
  }();
  return parsed;
}

Texts keys_of(const OrderedJson& object) {
  Texts keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

const OrderedJson& module(std::string_view key) {
  for (const auto& m : golden()["manifests"]) {
    if (m["key"] == key) return m;
  }
  throw std::runtime_error("no manifest " + std::string(key));
}

const OrderedJson& entry(std::string_view key, const char* list, std::string_view identifier) {
  for (const auto& e : module(key)[list]) {
    if (e["identifier"] == identifier) return e;
  }
  throw std::runtime_error("no entry " + std::string(identifier));
}

TEST(ContextDump, MatchesTheReviewedOutputByteForByte) {
  auto context = tessle::context::build_context(casement::custom_scheme_origins());
  ASSERT_TRUE(context);
  // The capability that follows the manifests is checked in capability_test.
  EXPECT_EQ(tessle::context::context_json(*context)["manifests"].dump(), golden()["manifests"].dump());
}

TEST(ContextDump, EveryObjectHasItsKeysInTheFixedOrder) {
  const Texts manifest_keys = {"key", "defaultGroup", "permissions", "groups", "scopeSchema"};
  const Texts permission_keys = {"identifier",     "version",      "description", "commandsAllowed",
                                 "commandsDenied", "scopeAllowed", "scopeDenied", "platforms"};
  const Texts group_keys = {"identifier", "description", "members"};
  EXPECT_EQ(keys_of(golden()), Texts{"manifests"});
  std::size_t permissions = 0, groups = 0;
  for (const auto& m : golden()["manifests"]) {
    EXPECT_EQ(keys_of(m), manifest_keys);
    EXPECT_EQ(keys_of(m["defaultGroup"]), group_keys);
    EXPECT_TRUE(m["scopeSchema"].is_null());
    for (const auto& p : m["permissions"]) {
      EXPECT_EQ(keys_of(p), permission_keys) << p["identifier"];
      ++permissions;
    }
    for (const auto& g : m["groups"]) {
      EXPECT_EQ(keys_of(g), group_keys) << g["identifier"];
      ++groups;
    }
  }
  EXPECT_EQ(golden()["manifests"].size(), 21u);
  EXPECT_EQ(permissions, 549u);
  EXPECT_EQ(groups, 151u);
}

// One entry of each table, written out in full.
TEST(ContextDump, SpotChecksPerTable) {
  struct Spot {
    const char* key;
    const char* list;
    const char* identifier;
    const char* json;
  };
  const Spot spots[] = {
      {"core:app", "permissions", "allow-casement-version",
       R"({"identifier":"allow-casement-version","version":null,"description":null,"commandsAllowed":["casement_version"],"commandsDenied":[],"scopeAllowed":null,"scopeDenied":null,"platforms":null})"},
      {"core:webview", "permissions", "deny-webview-close",
       R"({"identifier":"deny-webview-close","version":null,"description":null,"commandsAllowed":[],"commandsDenied":["webview_close"],"scopeAllowed":null,"scopeDenied":null,"platforms":null})"},
      {"core:window", "permissions", "allow-set-visible-on-all-workspaces",
       R"({"identifier":"allow-set-visible-on-all-workspaces","version":null,"description":null,"commandsAllowed":["set_visible_on_all_workspaces"],"commandsDenied":[],"scopeAllowed":null,"scopeDenied":null,"platforms":null})"},
      {"opener", "permissions", "allow-default-urls",
       R"({"identifier":"allow-default-urls","version":null,"description":null,"commandsAllowed":[],"commandsDenied":[],"scopeAllowed":[{"url":"mailto:*"},{"url":"tel:*"},{"url":"http://*"},{"url":"https://*"}],"scopeDenied":null,"platforms":null})"},
      {"fs", "permissions", "allow-write-file",
       R"({"identifier":"allow-write-file","version":null,"description":null,"commandsAllowed":["write_file","open","write"],"commandsDenied":[],"scopeAllowed":null,"scopeDenied":null,"platforms":null})"},
      {"fs", "permissions", "create-app-specific-dirs",
       R"({"identifier":"create-app-specific-dirs","version":null,"description":null,"commandsAllowed":["mkdir","scope-app-index"],"commandsDenied":[],"scopeAllowed":null,"scopeDenied":null,"platforms":null})"},
      {"fs", "permissions", "deny-webview-data-linux",
       R"({"identifier":"deny-webview-data-linux","version":null,"description":null,"commandsAllowed":[],"commandsDenied":[],"scopeAllowed":null,"scopeDenied":null,"platforms":null})"},
      {"fs", "permissions", "scope-exe-recursive",
       R"({"identifier":"scope-exe-recursive","version":null,"description":null,"commandsAllowed":[],"commandsDenied":[],"scopeAllowed":[{"path":"$EXE"},{"path":"$EXE/**"}],"scopeDenied":null,"platforms":null})"},
      {"fs", "groups", "allow-app-meta-recursive",
       R"({"identifier":"allow-app-meta-recursive","description":"","members":["read-meta","scope-app-recursive"]})"},
      {"fs", "groups", "deny-default",
       R"({"identifier":"deny-default","description":"","members":["deny-webview-data-linux","deny-webview-data-windows"]})"},
  };
  for (const Spot& s : spots) EXPECT_EQ(entry(s.key, s.list, s.identifier).dump(), s.json) << s.identifier;
  EXPECT_EQ(
      module("fs")["defaultGroup"].dump(),
      R"({"identifier":"default","description":"","members":["create-app-specific-dirs","read-app-specific-dirs-recursive","deny-default"]})");
  EXPECT_EQ(module("core")["permissions"].dump(), "[]");
}

}  // namespace
