#include <gtest/gtest.h>

#include <filesystem>

#include "casement/acl/path_pattern.hpp"

using casement::acl::normal_path;
using casement::acl::match_path_pattern;
using casement::acl::PathStyle;
using casement::acl::PathVariables;

namespace {

struct LexicalCase {
  const char* pattern;
  const char* path;
  bool matches;
};

void expect_lexical(const PathVariables& vars, std::initializer_list<LexicalCase> cases) {
  for (const auto& c : cases) {
    auto path = normal_path(c.path, vars.style());
    ASSERT_TRUE(path) << c.path;
    auto matches = match_path_pattern(c.pattern, vars, *path);
    ASSERT_TRUE(matches) << c.pattern << ": " << matches.error().message;
    EXPECT_EQ(*matches, c.matches) << c.pattern << " ~ " << c.path;
  }
}

}  // namespace

TEST(PathPattern, StarStaysInOneComponentAndDoubleStarGoesAnyDepth) {
  PathVariables vars(PathStyle::Posix);
  vars.set("$HOME", std::string("/home/ann"));
  vars.set("$APPCACHE", std::string("/home/ann/.cache/com.example.app"));
  vars.set("$ODD", std::string("/home/a[1]"));
  expect_lexical(vars, {
                           {"$HOME/*", "/home/ann/notes.txt", true},
                           {"$HOME/*", "/home/ann/.bashrc", true},
                           {"$HOME/*", "/home/ann", false},
                           {"$HOME/*", "/home/ann/", false},
                           {"$HOME/*", "/home/ann/Documents/a.txt", false},
                           {"$HOME/*", "/home/Ann/notes.txt", false},
                           {"$HOME/*", "/home/ann/x/../y", true},
                           {"$HOME/*", "/home/ann//y", true},
                           {"$HOME/*.txt", "/home/ann/a.txt", true},
                           {"$HOME/*.txt", "/home/ann/a.png", false},
                           {"$HOME", "/home/ann", true},
                           {"$HOME", "/home/ann/x", false},
                           {"$APPCACHE/**", "/home/ann/.cache/com.example.app", false},
                           {"$APPCACHE/**", "/home/ann/.cache/com.example.app/a/b/.c", true},
                           {"$APPCACHE/ChatMedia/**/*", "/home/ann/.cache/com.example.app/ChatMedia/x", true},
                           {"$APPCACHE/ChatMedia/**/*", "/home/ann/.cache/com.example.app/ChatMedia/a/b/x", true},
                           {"$APPCACHE/ChatMedia/**/*", "/home/ann/.cache/com.example.app/ChatMedia", false},
                           {"$APPCACHE/ChatMedia/**/*", "/home/ann/.cache/com.example.app/ChatMediaX/a", false},
                           // Relative patterns are anchored at the application cache only.
                           {"ChatMedia", "/home/ann/.cache/com.example.app/ChatMedia", true},
                           {"ChatMedia", "/home/ann/ChatMedia", false},
                           {"ChatMedia/**/*", "/home/ann/.cache/com.example.app/ChatMedia/a/b", true},
                           {"ChatMedia/**/*", "/tmp/ChatMedia/a", false},
                           // A variable's folder is literal, glob characters and all.
                           {"$ODD/*", "/home/a[1]/x", true},
                           {"$ODD/*", "/home/a1/x", false},
                           {"/etc/*", "/etc/passwd", true},
                           {"$HOME/../*", "/home/bob", true},
                       });
  const auto home_file = *normal_path("/home/ann/x", PathStyle::Posix);
  for (const char* bad : {"$UNKNOWN/x", "$HOMEX/*", "$HOME/[a"})
    EXPECT_FALSE(match_path_pattern(bad, vars, home_file)) << bad;
  EXPECT_FALSE(normal_path("relative/x", PathStyle::Posix));
  EXPECT_FALSE(normal_path(std::string_view("/home/ann/a\0b", 13), PathStyle::Posix));
}

TEST(PathPattern, SeveralDoubleStarsMatchInTimeLinearPerDoubleStar) {
  PathVariables vars(PathStyle::Posix);
  vars.set("$HOME", std::string("/home/ann"));
  expect_lexical(vars, {
                           {"$HOME/**/**", "/home/ann", false},
                           {"$HOME/**/**", "/home/ann/x", true},
                           {"$HOME/**/x/**", "/home/ann/x", false},
                           {"$HOME/**/x/**", "/home/ann/a/x/b", true},
                           {"$HOME/**/x/**/y", "/home/ann/x/y", true},
                           {"$HOME/**/x/**/y", "/home/ann/y/x", false},
                       });
  // Taken one way after another, twelve "**" over 200 components would not end.
  std::string pattern = "/";
  for (int k = 0; k < 12; ++k) pattern += "**/";
  std::string deep;
  for (int k = 0; k < 200; ++k) deep += "/a";
  auto no = match_path_pattern(pattern + "x", vars, *normal_path(deep, PathStyle::Posix));
  ASSERT_TRUE(no);
  EXPECT_FALSE(*no);
  auto yes = match_path_pattern(pattern + "x", vars, *normal_path(deep + "/x", PathStyle::Posix));
  ASSERT_TRUE(yes);
  EXPECT_TRUE(*yes);
}

TEST(PathPattern, ManyDoubleStarsTakeNoExponentialTime) {
  // Each "**" trying every depth in turn took about C(72, 12) steps here.
  PathVariables vars(PathStyle::Posix);
  std::string pattern = "/";
  for (int i = 0; i < 12; ++i) pattern += "**/a/";
  std::string path;
  for (int i = 0; i < 60; ++i) path += "/a";
  auto miss = match_path_pattern(pattern + "x", vars, *normal_path(path, PathStyle::Posix));
  ASSERT_TRUE(miss);
  EXPECT_FALSE(*miss);
  auto hit = match_path_pattern(pattern + "x", vars, *normal_path(path + "/x", PathStyle::Posix));
  ASSERT_TRUE(hit);
  EXPECT_TRUE(*hit);
}

TEST(PathPattern, WindowsPathsCompareWithoutCaseAndWithEitherSeparator) {
  PathVariables vars(PathStyle::Windows);
  vars.set("$APPCACHE", std::string("C:\\Users\\Ann\\AppData\\Local\\com.example.app"));
  vars.set("$HOME", std::string("C:/Users/Ann"));
  expect_lexical(vars, {
                           {"$APPCACHE/ChatMedia/**", "c:/users/ann/appdata/local/COM.EXAMPLE.APP/chatmedia/a/b.png", true},
                           {"$APPCACHE/ChatMedia/**", "C:\\Users\\Ann\\AppData\\Local\\com.example.app\\ChatMedia\\a", true},
                           {"$APPCACHE/ChatMedia/**", "C:\\Users\\Ann\\AppData\\Local\\com.example.app\\ChatMedia", false},
                           {"$APPCACHE/ChatMedia/**", "D:\\Users\\Ann\\AppData\\Local\\com.example.app\\ChatMedia\\a", false},
                           {"$HOME/*", "c:\\users\\ann\\NTUSER.DAT", true},
                           {"$HOME/*", "C:\\Users\\Ann\\Documents\\x", false},
                           {"$HOME/*.TXT", "C:\\Users\\Ann\\a.txt", true},
                           {"$HOME/*", "C:\\Users\\Ann\\x\\..\\..\\Bob", false},
                       });
  auto unc = normal_path("\\\\Server\\Share\\x", PathStyle::Windows);
  ASSERT_TRUE(unc);
  EXPECT_EQ(unc->components, (std::vector<std::string>{"//server/share", "x"}));
}

// With a literal leading dot, no wildcard takes a name that begins with one;
// without it (the application's setting) they all do.
TEST(PathPattern, ALiteralLeadingDotIsKeptFromEveryWildcardWhenAskedFor) {
  PathVariables vars(PathStyle::Posix);
  vars.set("$HOME", std::string("/home/ann"));
  struct Case {
    const char* pattern;
    const char* path;
    bool loose, strict;
  };
  const Case cases[] = {
      {"$HOME/*", "/home/ann/.bashrc", true, false},
      {"$HOME/?bashrc", "/home/ann/.bashrc", true, false},
      {"$HOME/.*", "/home/ann/.bashrc", true, true},
      {"$HOME/**", "/home/ann/.config/app/x", true, false},
      {"$HOME/**", "/home/ann/docs/x", true, true},
      {"$HOME/**/x", "/home/ann/a/.b/x", true, false},
      {"$HOME/.config/**", "/home/ann/.config/app/x", true, true},
  };
  for (const auto& c : cases) {
    auto path = normal_path(c.path, PathStyle::Posix);
    EXPECT_EQ(*match_path_pattern(c.pattern, vars, *path), c.loose) << c.pattern << " ~ " << c.path;
    EXPECT_EQ(*match_path_pattern(c.pattern, vars, *path, {.require_literal_leading_dot = true}), c.strict)
        << c.pattern << " ~ " << c.path << " (literal dot)";
  }
}

TEST(PathPattern, APatternIsCheckedBeforeItIsEverMatched) {
  for (const char* good : {"$APPCACHE/ChatMedia/**/*", "ChatMedia", "/opt/[a-z]*", "$HOME/*"})
    EXPECT_TRUE(casement::acl::check_path_pattern(good)) << good;
  for (const char* bad : {"$NOSUCH/x", "$APPCACHE/[ab", "$home/*"})
    EXPECT_FALSE(casement::acl::check_path_pattern(bad)) << bad;
}
