#include "core/path_text.hpp"

#include <gtest/gtest.h>

namespace {

namespace pt = casement::detail::path_text;
using casement::paths::PathStyle;

TEST(PathText, NormalizeJoinAndSplitByEachPlatformsRules) {
  struct Case {
    PathStyle style;
    const char* path;
    const char* normal;
    bool absolute;
    const char* dir;   // nullptr: none
    const char* base;  // nullptr: none
    const char* ext;   // nullptr: none
  };
  const auto P = PathStyle::Posix;
  const auto W = PathStyle::Windows;
  const Case cases[] = {
      {P, "/a/./b//c/../d.txt", "/a/b/d.txt", true, "/a/b", "d.txt", "txt"},
      {P, "a/../../b", "../b", false, "..", "b", nullptr},
      {P, "/../x", "/x", true, "/", "x", nullptr},
      {P, "/", "/", true, nullptr, nullptr, nullptr},
      {P, "", ".", false, nullptr, nullptr, nullptr},
      {P, "dir/.bashrc", "dir/.bashrc", false, "dir", ".bashrc", nullptr},
      {P, "a\\b", "a\\b", false, ".", "a\\b", nullptr},
      {W, "C:/Users\\ann/./x.tar.gz", "C:\\Users\\ann\\x.tar.gz", true, "C:\\Users\\ann", "x.tar.gz", "gz"},
      {W, "C:relative", "C:relative", false, "C:", "relative", nullptr},
      {W, "\\\\server\\share\\a\\..\\b", "\\\\server\\share\\b", true, "\\\\server\\share\\", "b", nullptr},
      {W, "\\rooted\\x", "\\rooted\\x", false, "\\rooted", "x", nullptr},
      {W, "C:\\..", "C:\\", true, nullptr, "..", nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pt::normalize(c.path, c.style), c.normal) << c.path;
    EXPECT_EQ(pt::is_absolute(c.path, c.style), c.absolute) << c.path;
    auto expect = [&](const std::optional<std::string>& got, const char* want, const char* what) {
      if (want)
        EXPECT_EQ(got.value_or("<none>"), want) << what << " of " << c.path;
      else
        EXPECT_FALSE(got) << what << " of " << c.path << ": " << *got;
    };
    expect(pt::dirname(pt::normalize(c.path, c.style), c.style), c.dir, "dirname");
    expect(pt::basename(c.path, c.style), c.base, "basename");
    expect(pt::extname(c.path, c.style), c.ext, "extname");
  }
  EXPECT_EQ(pt::join({"/a", "b/../c", "d"}, PathStyle::Posix), "/a/c/d");
  EXPECT_EQ(pt::join({"/a", "/b", "c"}, PathStyle::Posix), "/b/c");
  EXPECT_EQ(pt::join({"C:\\x", "y", "D:\\z"}, PathStyle::Windows), "D:\\z");
  EXPECT_EQ(pt::join({"ChatMedia", "c1", "a.png"}, PathStyle::Windows), "ChatMedia\\c1\\a.png");
}

}  // namespace
