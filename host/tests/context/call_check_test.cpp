#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "casement/acl/capability_authority.hpp"
#include "casement/acl/scope.hpp"
#include "context/app_context.hpp"
#include "test_support/temp_dir.hpp"
#include "tessle/build_settings.hpp"

namespace fs = std::filesystem;
using casement::Origin;
using casement::acl::CallSite;
using casement::acl::CapabilityAuthority;
namespace build = tessle::build;

namespace {

class CallCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    auto built = tessle::context::build_context(casement::custom_scheme_origins());
    ASSERT_TRUE(built) << built.error().message;
    context = std::move(*built);
    authority = dynamic_cast<const CapabilityAuthority*>(context.permissionAuthority.get());
    ASSERT_NE(authority, nullptr);
  }

  casement::Result<casement::CommandScopes> call(std::string_view key, const char* window = "main",
                                                 const Origin& origin = kLocal) const {
    return authority->resolve(key, CallSite{window, window, origin});
  }
  casement::CommandScopes scopes_of(std::string_view key) const {
    auto scopes = call(key);
    EXPECT_TRUE(scopes) << key;
    return scopes ? *scopes : casement::CommandScopes{};
  }

  static inline const Origin kLocal = Origin::local("http://casement.localhost/index.html");
  casement::Context context;
  const CapabilityAuthority* authority = nullptr;
};

std::string https(const char* host, const char* path = "/") { return std::string("https://") + host + path; }

}  // namespace

TEST_F(CallCheck, RefusesWhatTheTableDoesNotGrantWithTheFixedText) {
  struct Case {
    const char* key;
    bool allowed;
  };
  const Case cases[] = {
      {"plugin:window|minimize", false}, {"plugin:window|maximize", false}, {"plugin:window|set_title", false},
      {"plugin:window|hide", false},     {"plugin:window|start_dragging", false},
      {"plugin:log|log", false},         {"plugin:websocket|connect", false},
      {"plugin:os|hostname", false},     {"plugin:opener|open_path", false}, {"plugin:deep-link|unregister", false},
      {"plugin:fs|read", true},          {"plugin:fs|read_dir", true},       {"plugin:fs|rea", false},
      {"plugin:fs|read_d", false},       {"plugin:fs|read_dir_all", false},  {"plugin:fs|READ", false},
      {"plugin:window|show", true},      {"plugin:core:window|show", false}, {"plugin:window|show ", false},
      {"plugin:window|unminimize", true}, {"plugin:window|set_focus", true}, {"plugin:window|is_focused", true},
  };
  for (const auto& c : cases) {
    auto result = call(c.key);
    EXPECT_EQ(result.has_value(), c.allowed) << c.key;
    if (!result) {
      EXPECT_EQ(result.error().message, std::string("Command ") + c.key + " not allowed by ACL");
    }
  }
}

TEST_F(CallCheck, EveryGrantIsForLocalContentInMainOnly) {
  const Origin remote = Origin::remote(https(build::kWebStaticHostProduction));
  std::size_t keys = 0;
  for (const auto& entry : authority->capability().allowedCommands) {
    ++keys;
    EXPECT_TRUE(call(entry.key)) << entry.key;
    EXPECT_FALSE(call(entry.key, "main", remote)) << entry.key;
    EXPECT_FALSE(call(entry.key, "main2")) << entry.key;
    EXPECT_FALSE(call(entry.key, "Main")) << entry.key;
    EXPECT_FALSE(call(entry.key, "settings")) << entry.key;
  }
  EXPECT_EQ(keys, 158u);
  EXPECT_FALSE(authority->checks_app_commands());
}

TEST_F(CallCheck, HandsEachCommandTheScopesOfItsGrantsAndItsModule) {
  EXPECT_EQ(scopes_of("plugin:opener|open_url").allowed.size(), 11u);  // O1 then O2
  EXPECT_EQ(scopes_of("plugin:http|fetch").allowed.size(), 6u);
  EXPECT_EQ(scopes_of("plugin:http|fetch_send").allowed.size(), 6u);
  EXPECT_EQ(scopes_of("plugin:fs|read_file").allowed.size(), 39u);
  EXPECT_EQ(scopes_of("plugin:fs|write_text_file").allowed.size(), 39u);
  EXPECT_TRUE(scopes_of("plugin:window|show").allowed.empty());
  EXPECT_TRUE(scopes_of("plugin:os|platform").allowed.empty());
  EXPECT_TRUE(scopes_of("plugin:fs|read_file").denied.empty());
}

TEST_F(CallCheck, OpenUrlTakesMailAndWebLinksOnly) {
  const auto scopes = scopes_of("plugin:opener|open_url");
  const std::pair<const char*, bool> cases[] = {
      {"mailto:ann@example.com", true},
      {"mailto:ann@example.com?subject=Hello", true},
      {"https://any.example/page?q=1", true},
      {"http://any.example/", true},
      {"HTTPS://Any.Example", true},
      {"tel:+15550100", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://any.example/", false},
      {"not a url", false},
  };
  for (const auto& [url, allowed] : cases) EXPECT_EQ(casement::acl::scope_allows_url(scopes, url), allowed) << url;
}

TEST_F(CallCheck, FetchReachesTheSixHttpsHostsOnly) {
  const auto scopes = scopes_of("plugin:http|fetch");
  const std::string bucket = std::string("https://my-bucket.") + build::kObjectStorageDomain + "/key/a.png";
  const std::pair<std::string, bool> cases[] = {
      {https(build::kAdminApiHostStaging, "/v1/config"), true},
      {https(build::kAdminApiHostDevelopment, "/"), true},
      {https(build::kAdminApiHostProduction, "/a/b"), true},
      {https(build::kAdminApiHost, "/users/me/config"), true},
      {bucket, true},
      {https(build::kAppApiHostUs, "/x"), true},
      {std::string("http://") + build::kAdminApiHost + "/", false},
      {std::string("https://") + build::kObjectStorageDomain + "/", false},
      {std::string("https://") + build::kAdminApiHost + ":8443/", false},
      {https(build::kSignInHost), false},
      {"https://other.example/", false},
      {std::string("https://") + build::kAdminApiHost + "@evil.example/", false},
      {std::string("https://") + build::kAdminApiHost + ".evil.example/", false},
      {std::string("https://evil.example/?https://") + build::kAdminApiHost + "/", false},
      {std::string("https://evil.example/#https://") + build::kAdminApiHost + "/", false},
  };
  for (const auto& [url, allowed] : cases) EXPECT_EQ(casement::acl::scope_allows_url(scopes, url), allowed) << url;
}

TEST_F(CallCheck, FilesReachDownloadsTheHomeFolderTheAppFoldersAndTheAttachmentCache) {
  test_support::TempDir tmp;
  const fs::path root = fs::canonical(tmp.path());
  const fs::path home = root / "home";
  test_support::ScopedEnv env_home("HOME", home.string());
  test_support::ScopedEnv env_config("XDG_CONFIG_HOME", (home / ".config").string());
  test_support::ScopedEnv env_data("XDG_DATA_HOME", (home / ".local/share").string());
  test_support::ScopedEnv env_cache("XDG_CACHE_HOME", (home / ".cache").string());
  const std::string id = context.config.identifier;
  const fs::path cache = home / ".cache" / id;
  fs::create_directories(cache / "ChatMedia" / "chat-1");
  fs::create_directories(root / "outside");
  std::ofstream(root / "outside" / "secret") << "x";
  fs::create_symlink(root / "outside" / "secret", cache / "ChatMedia" / "chat-1" / "link");
  const auto vars = casement::acl::PathVariables::for_app(id);
  const auto scopes = scopes_of("plugin:fs|write_file");

  const std::pair<fs::path, bool> cases[] = {
      {home / "notes.txt", true},
      {home / ".profile", true},
      {home, false},
      {home / "Documents" / "report.pdf", false},
      {home / "Downloads", true},
      {home / "Downloads" / "report.pdf", true},
      {home / "Downloads" / "sub" / "report.pdf", false},
      {home / ".config" / id / "a" / "b.json", true},
      {home / ".local/share" / id / "a" / "b" / "c", true},
      {home / ".local/share" / id / "logs" / "Tessle.log", true},
      {home / ".local/share" / "other.app" / "x", false},
      {cache / "x", true},
      {cache / "ChatMedia", true},
      {cache / "ChatMedia" / "chat-1" / "a" / "photo.jpg", true},
      {cache / ".." / ".." / "etc" / "passwd", false},
      {cache / ".." / ".." / ".." / ".." / ".." / ".." / ".." / ".." / "etc" / "passwd", false},
      {cache / "ChatMedia" / "chat-1" / "link", false},
      {fs::path((cache / "ChatMedia").string() + std::string(1, '\0') + "/x"), false},
  };
  for (const auto& [path, allowed] : cases)
    EXPECT_EQ(casement::acl::scope_allows_path(scopes, path, vars), allowed) << path;
}
