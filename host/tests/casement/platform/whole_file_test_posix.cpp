#include <gtest/gtest.h>

#include <cerrno>

#include "casement/command_line.hpp"
#include "casement/paths.hpp"
#include "platform/posix/whole_file.hpp"
#include "test_support/temp_dir.hpp"

namespace fs = std::filesystem;
using casement::posix::read_whole_file;
using casement::posix::write_whole_file;

TEST(WholeFile, WrittenAndReadBackByteForByte) {
  test_support::TempDir tmp;
  // Longer than one read, with NUL bytes in it; then shorter over it.
  std::string text(40'000, 'x');
  text[0] = '\0', text[20'000] = '\0', text.back() = '\n';
  for (const std::string& t : {text, std::string("short")}) {
    ASSERT_TRUE(write_whole_file(tmp.path() / "f", t));
    EXPECT_EQ(read_whole_file(tmp.path() / "f"), t);
  }
  errno = 0;
  EXPECT_EQ(read_whole_file(tmp.path() / "missing"), std::nullopt);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(write_whole_file(tmp.path() / "missing" / "f", "x"));
}

TEST(WholeFile, TheUserFoldersFileAndTheOwnCommandLineAreRead) {
  test_support::TempDir tmp;
  test_support::ScopedEnv home("HOME", tmp.path().string());
  test_support::ScopedEnv config("XDG_CONFIG_HOME", tmp.path().string());
  ASSERT_TRUE(write_whole_file(tmp.path() / "user-dirs.dirs", "# x\nXDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n"));
  EXPECT_EQ(casement::paths::download_dir(), tmp.path() / "Fetched");
  EXPECT_EQ(casement::paths::picture_dir(), tmp.path() / "Pictures");

  auto own = casement::own_command_line();
  ASSERT_TRUE(own) << own.error().message;
  EXPECT_EQ(fs::path(own->front()).filename(), "casement_tests");
}
