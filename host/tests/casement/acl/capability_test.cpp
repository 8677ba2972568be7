#include <gtest/gtest.h>

#include "casement/acl/capability_authority.hpp"
#include "casement/acl/capability_resolver.hpp"
#include "casement/app.hpp"
#include "casement/runtime/mock.hpp"
#include "test_support/shell.hpp"

using casement::Json;
using casement::Origin;
using namespace casement::acl;

namespace {

PermissionDefinition allow(std::string id, std::vector<std::string> commands,
                           std::optional<std::vector<ScopeEntry>> scope = std::nullopt) {
  PermissionDefinition d;
  d.identifier = std::move(id);
  d.commandsAllowed = std::move(commands);
  d.scopeAllowed = std::move(scope);
  return d;
}

PermissionDefinition deny(std::string id, std::vector<std::string> commands) {
  PermissionDefinition d;
  d.identifier = std::move(id);
  d.commandsDenied = std::move(commands);
  return d;
}

PermissionGroup group(std::string id, std::vector<std::string> members) { return {std::move(id), "", std::move(members)}; }

Json url(const char* pattern) { return Json{{"url", pattern}}; }

// A core module, the `core` bundle over it, a plugin with a scope-only
// permission, and one whose group pairs a command with a directory scope.
ManifestTable fixture() {
  ManifestTable table;
  ModuleManifest core;
  core.defaultGroup = group("default", {"core:win:default"});
  table.insert("core", std::move(core));

  ModuleManifest win;
  win.permissions.insert(allow("allow-close", {"close"}));
  win.permissions.insert(allow("allow-show", {"show"}));
  win.permissions.insert(deny("deny-close", {"close"}));
  win.defaultGroup = group("default", {"allow-show", "allow-close"});
  table.insert("core:win", std::move(win));

  ModuleManifest files;
  files.permissions.insert(allow("allow-read", {"read", "read_dir"}));
  files.permissions.insert(allow("scope-home", {}, std::vector<ScopeEntry>{Json{{"path", "$HOME/*"}}}));
  files.groups.insert(group("allow-home-read", {"allow-read", "scope-home"}));
  files.groups.insert(group("loop", {"loop"}));
  files.defaultGroup = group("default", {"allow-read"});
  table.insert("files", std::move(files));

  ModuleManifest net;
  net.permissions.insert(allow("allow-get", {"get"}));
  net.permissions.insert(allow("allow-put", {"put"}));
  net.permissions.insert(allow("allow-default-urls", {}, std::vector<ScopeEntry>{url("mailto:*")}));
  net.defaultGroup = group("default", {"allow-get", "allow-put", "allow-default-urls"});
  table.insert("net", std::move(net));
  return table;
}

CapabilityPermission perm(std::string id, std::optional<std::vector<ScopeEntry>> allow = std::nullopt,
                          std::optional<std::vector<ScopeEntry>> deny = std::nullopt) {
  return {std::move(id), std::move(allow), std::move(deny)};
}

CapabilityDefinition for_windows(std::vector<std::string> windows, std::vector<CapabilityPermission> permissions) {
  CapabilityDefinition d;
  d.windows = std::move(windows);
  d.permissions = std::move(permissions);
  return d;
}

std::vector<std::optional<std::uint64_t>> refs(const ResolvedCapability& c, std::string_view key) {
  std::vector<std::optional<std::uint64_t>> out;
  if (const CommandEntry* e = c.allowedCommands.find(key))
    for (const auto& g : e->grants) out.push_back(g.scopeRef);
  return out;
}

std::vector<Json> texts(const casement::CommandScopes& scopes) {
  std::vector<Json> out;
  for (const Json* e : scopes.allowed) out.push_back(*e);
  return out;
}

}  // namespace

TEST(CapabilityResolver, ExpandsGroupsAndNumbersScopesInResolutionOrder) {
  const ManifestTable table = fixture();
  const CapabilityDefinition definitions[] = {
      for_windows({"main"}, {perm("core:default"), perm("core:win:allow-show"),
                             perm("net:default", std::vector<ScopeEntry>{url("https://a.example/**")}),
                             perm("files:allow-home-read")}),
      for_windows({"main"}, {perm("net:allow-get", std::vector<ScopeEntry>{url("https://b.example/**")})}),
  };
  auto capability = resolve_capabilities(table, definitions);
  ASSERT_TRUE(capability) << capability.error().message;

  std::vector<std::string> keys;
  for (const auto& e : capability->allowedCommands) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"plugin:files|read", "plugin:files|read_dir", "plugin:net|get",
                                            "plugin:net|put", "plugin:win|close", "plugin:win|show"}));
  EXPECT_EQ(refs(*capability, "plugin:win|show"), (std::vector<std::optional<std::uint64_t>>{std::nullopt, std::nullopt}));
  // One reference per definition that names commands, in order; the second
  // definition's grant comes last.
  EXPECT_EQ(refs(*capability, "plugin:net|get"), (std::vector<std::optional<std::uint64_t>>{1, 3}));
  EXPECT_EQ(refs(*capability, "plugin:net|put"), (std::vector<std::optional<std::uint64_t>>{2}));
  ASSERT_EQ(capability->commandScopes.size(), 3u);
  EXPECT_EQ(capability->commandScopes.at(3).allowed, std::vector<ScopeEntry>{url("https://b.example/**")});
  // Scope-only definitions go global under the module's name, the
  // capability's own entries after the definition's.
  ASSERT_EQ(capability->globalScopes.size(), 2u);
  EXPECT_EQ(capability->globalScopes.at("net").allowed,
            (std::vector<ScopeEntry>{url("mailto:*"), url("https://a.example/**")}));
  EXPECT_EQ(capability->globalScopes.at("files").allowed, (std::vector<ScopeEntry>{Json{{"path", "$HOME/*"}}}));
  EXPECT_TRUE(capability->deniedCommands.empty());
  EXPECT_FALSE(capability->appCommandsChecked);
}

TEST(CapabilityResolver, RefusesWhatTheManifestsDoNotHold) {
  const ManifestTable table = fixture();
  struct Case {
    CapabilityDefinition definition;
    const char* error;
  };
  CapabilityDefinition bad_pattern = for_windows({"ma[in"}, {perm("net:allow-get")});
  const Case cases[] = {
      {for_windows({"main"}, {perm("net:allow-nothing")}), "the capability names net:allow-nothing, which no manifest holds"},
      {for_windows({"main"}, {perm("nope:default")}), "the capability names nope:default, which no manifest holds"},
      {for_windows({"main"}, {perm("allow-get")}), "the capability names allow-get, which no manifest holds"},
      {for_windows({"main"}, {perm("files:loop")}), "the group loop contains itself"},
      {bad_pattern, "unclosed \"[\" in the pattern \"ma[in\""},
  };
  for (const auto& c : cases) {
    const CapabilityDefinition one[] = {c.definition};
    auto result = resolve_capabilities(table, one);
    ASSERT_FALSE(result) << c.error;
    EXPECT_EQ(result.error().message, c.error);
  }
}

TEST(CapabilityAuthority, GrantsByContextWindowAndWebviewAndADenialWins) {
  const ManifestTable table = fixture();
  auto remote = for_windows({"pane-*"}, {perm("net:allow-get", std::vector<ScopeEntry>{url("https://r.example/**")})});
  remote.context = *ExecutionContext::remote("https://good.host/**");
  auto panel = for_windows({}, {perm("core:win:allow-show")});
  panel.webviews = {"panel"};
  const CapabilityDefinition definitions[] = {
      for_windows({"main"}, {perm("core:win:default"), perm("core:win:deny-close"),
                             perm("net:allow-get", std::vector<ScopeEntry>{url("https://l.example/**")}),
                             perm("net:allow-default-urls")}),
      remote,
      panel,
  };
  auto capability = resolve_capabilities(table, definitions);
  ASSERT_TRUE(capability) << capability.error().message;
  CapabilityAuthority authority(std::move(*capability), nullptr);

  const Origin local = Origin::local("http://casement.localhost/");
  const Origin good = Origin::remote("https://good.host/page");
  const Origin evil = Origin::remote("https://good.host@evil.host/page");
  struct Case {
    const char* key;
    const char* window;
    const char* webview;
    const Origin* origin;
    std::optional<std::vector<Json>> allowed;  // nullopt: refused
  };
  const std::vector<Json> local_get = {url("https://l.example/**"), url("mailto:*")};
  const std::vector<Json> remote_get = {url("https://r.example/**"), url("mailto:*")};
  const Case cases[] = {
      {"plugin:win|show", "main", "main", &local, std::vector<Json>{}},
      {"plugin:win|close", "main", "main", &local, std::nullopt},  // allowed by default, denied by name
      {"plugin:win|show", "main", "main", &good, std::nullopt},
      {"plugin:win|show", "other", "other", &local, std::nullopt},
      {"plugin:win|show", "other", "panel", &local, std::vector<Json>{}},
      {"plugin:win|sho", "main", "main", &local, std::nullopt},
      {"plugin:win|show_all", "main", "main", &local, std::nullopt},
      {"plugin:core:win|show", "main", "main", &local, std::nullopt},
      {"plugin:net|get", "main", "main", &local, local_get},
      {"plugin:net|get", "pane-1", "pane-1", &good, remote_get},
      {"plugin:net|get", "pane-1", "pane-1", &evil, std::nullopt},
      {"plugin:net|get", "pane-1", "pane-1", &local, std::nullopt},
      {"plugin:net|get", "main", "main", &good, std::nullopt},
  };
  for (const auto& c : cases) {
    auto result = authority.resolve(c.key, CallSite{c.window, c.webview, *c.origin});
    if (!c.allowed) {
      ASSERT_FALSE(result) << c.key << " from " << c.window;
      EXPECT_EQ(result.error().message, std::string("Command ") + c.key + " not allowed by ACL");
      continue;
    }
    ASSERT_TRUE(result) << c.key << " from " << c.window << ": " << result.error().message;
    EXPECT_EQ(texts(*result), *c.allowed) << c.key << " from " << c.window;
  }
}

TEST(CapabilityAuthority, TheRouterChecksApplicationCommandsOnlyWhenTheCapabilitySaysSo) {
  for (bool checked : {false, true}) {
    ResolvedCapability capability;
    capability.appCommandsChecked = checked;
    test_support::ShellSpec spec;
    spec.context.permissionAuthority = std::make_shared<CapabilityAuthority>(std::move(capability), nullptr);
    spec.handler = [](const casement::AppHandle&, casement::Invoke& call) {
      call.resolver.resolve(Json("handled"));
      return true;
    };
    auto running = test_support::make_shell(std::move(spec));
    ASSERT_TRUE(running);
    auto answer = running->system().invoke_wait("main", "own_command", Json::object());
    EXPECT_EQ(answer.ok, !checked);
    EXPECT_EQ(std::get<Json>(answer.value),
              checked ? Json("Command own_command not allowed by ACL") : Json("handled"));
  }
}
