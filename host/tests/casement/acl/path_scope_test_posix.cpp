#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "casement/acl/path_pattern.hpp"
#include "casement/acl/scope.hpp"
#include "test_support/temp_dir.hpp"

namespace fs = std::filesystem;
using casement::Json;
using casement::acl::PathStyle;
using casement::acl::PathVariables;

// How a POSIX system reads a candidate: links followed, ".." after a link
// taken from its target. The Windows form is path_rules_test_win32.cpp.
class PathScopeOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::canonical(tmp.path());
    home = root / "home";
    cache = home / ".cache" / "com.example.app";
    outside = root / "outside";
    for (const auto& d : {cache / "ChatMedia" / "a", home / "Documents", outside}) fs::create_directories(d);
    std::ofstream(outside / "secret") << "x";
    vars.set("$HOME", home);
    vars.set("$APPCACHE", cache);
  }
  bool allowed(const fs::path& p) const { return casement::acl::scope_allows_path(scopes, p, vars); }

  test_support::TempDir tmp;
  fs::path root, home, cache, outside;
  PathVariables vars{PathStyle::Posix};
  Json home_files = {{"path", "$HOME/*"}};
  Json media = {{"path", "$APPCACHE/ChatMedia/**"}};
  Json denied_secret = {{"path", "$HOME/secret.txt"}};
  casement::CommandScopes scopes{{&home_files, &media}, {&denied_secret}};
};

TEST_F(PathScopeOnDisk, ResolvesTheCandidateBeforeMatching) {
  fs::create_symlink(outside / "secret", cache / "ChatMedia" / "escape");
  fs::create_symlink(outside / "not-yet", cache / "ChatMedia" / "dangling");
  fs::create_symlink(cache / "ChatMedia" / "a", home / "media-link");
  fs::create_symlink("../..", cache / "ChatMedia" / "up");
  fs::create_symlink("loop", cache / "ChatMedia" / "loop");

  struct Case {
    fs::path path;
    bool allowed;
  };
  const Case cases[] = {
      {home / "notes.txt", true},
      {home / "Documents" / "a.txt", false},
      {home / "secret.txt", false},  // denied wins over "$HOME/*"
      {cache / "ChatMedia" / "a" / "b" / "c.png", true},
      {cache / "ChatMedia" / "a" / "new" / ".." / "c.png", true},
      {cache / ".." / ".." / ".." / "outside" / "secret", false},
      {cache / "ChatMedia" / "a" / ".." / ".." / ".." / "x", false},
      {cache / "ChatMedia" / "escape", false},
      {cache / "ChatMedia" / "dangling", false},
      {cache / "ChatMedia" / "up" / "x", false},
      {cache / "ChatMedia" / "loop", false},
      {home / "media-link" / "x.png", true},  // the link leads into the cache
      {fs::path(std::string((cache / "ChatMedia" / "a").string() + std::string(1, '\0') + "x")), false},
  };
  for (const auto& c : cases) EXPECT_EQ(allowed(c.path), c.allowed) << c.path;

  auto resolved = casement::acl::scoped_path(scopes, home / "media-link" / "x.png", vars);
  ASSERT_TRUE(resolved);
  EXPECT_EQ(*resolved, cache / "ChatMedia" / "a" / "x.png");
}

TEST_F(PathScopeOnDisk, VariablesComeFromThePlatformFoldersWithTheirLinksResolved) {
  fs::create_symlink(home, root / "home-link");
  test_support::ScopedEnv env_home("HOME", (root / "home-link").string());
  test_support::ScopedEnv env_cache("XDG_CACHE_HOME", (root / "home-link" / ".cache").string());
  auto platform = PathVariables::for_app("com.example.app");
  ASSERT_NE(platform.find("$HOME"), nullptr);
  EXPECT_EQ(*platform.find("$HOME"), home.string());
  EXPECT_EQ(*platform.find("$APPCACHE"), cache.string());
  EXPECT_TRUE(casement::acl::scope_allows_path(scopes, root / "home-link" / "notes.txt", platform));
  EXPECT_TRUE(casement::acl::scope_allows_path(scopes, cache / "ChatMedia" / "x", platform));
  // Every variable has a folder here but the runtime folder, which a session
  // may lack.
  for (auto variable : casement::acl::base_directory_variables()) {
    if (variable == "$RUNTIME") continue;
    EXPECT_NE(platform.find(variable), nullptr) << variable;
  }
}
