#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "plugins/fs/file_system.hpp"
#include "plugins/fs/watcher.hpp"
#include "test_support/temp_dir.hpp"

namespace {

namespace sys = casement::plugins::fs::sys;
namespace stdfs = std::filesystem;
using casement::ErrorCode;

casement::Bytes bytes_of(std::string_view text) { return casement::Bytes(text.begin(), text.end()); }

template <class T>
std::optional<casement::Error> error_of(const casement::Result<T>& result) {
  if (result) return std::nullopt;
  return result.error();
}

std::size_t entries_in(const stdfs::path& dir) {
  return static_cast<std::size_t>(std::distance(stdfs::directory_iterator(dir), stdfs::directory_iterator()));
}

TEST(WindowsFileSystem, ReplaceWritesTheFileWholeAndLeavesNoTemporaryFile) {
  test_support::TempDir dir;
  const stdfs::path file = dir.path() / "a.bin";
  ASSERT_TRUE(sys::replace_file(file, bytes_of("old content"), {}));
  ASSERT_TRUE(sys::replace_file(file, bytes_of("new"), {}));
  auto read = sys::read_whole(file);
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(*read, bytes_of("new"));
  EXPECT_EQ(entries_in(dir.path()), 1u);

  auto again = sys::replace_file(file, bytes_of("x"), {.create = true, .create_new = true, .mode = {}});
  ASSERT_FALSE(again);
  EXPECT_TRUE(again.error().message.starts_with("already exists")) << again.error().message;
  auto missing = sys::replace_file(dir.path() / "none", bytes_of("x"), {.create = false, .create_new = false, .mode = {}});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, ErrorCode::NotFound);
  EXPECT_EQ(*sys::read_whole(file), bytes_of("new"));
  EXPECT_EQ(entries_in(dir.path()), 1u);

  ASSERT_TRUE(sys::append_file(file, bytes_of("+more"), {}));
  ASSERT_TRUE(sys::copy_file(file, dir.path() / "b.bin"));
  EXPECT_EQ(*sys::read_whole(dir.path() / "b.bin"), bytes_of("new+more"));
}

TEST(WindowsFileSystem, OpenFileReadsWritesSeeksAndTruncates) {
  test_support::TempDir dir;
  const stdfs::path file = dir.path() / "f.txt";
  auto f = sys::open_file(file, {.read = true, .write = true, .create = true});
  ASSERT_TRUE(f) << f.error().message;
  ASSERT_TRUE((*f)->write(bytes_of("hello world")));
  EXPECT_EQ(*(*f)->seek(6, sys::Whence::Start), 6u);
  EXPECT_EQ(*(*f)->read(100), bytes_of("world"));
  ASSERT_TRUE((*f)->truncate(5));
  EXPECT_EQ((*f)->stat()->size, 5u);
  f->reset();
  EXPECT_EQ(*sys::read_whole(file), bytes_of("hello"));

  auto info = sys::stat(dir.path(), true);
  ASSERT_TRUE(info) << info.error().message;
  EXPECT_EQ(info->kind, sys::FileInfo::Kind::Directory);
  EXPECT_TRUE(*sys::exists(file));
  EXPECT_FALSE(*sys::exists(dir.path() / "none"));
  auto folder = sys::read_whole(dir.path());
  ASSERT_FALSE(folder);
  EXPECT_TRUE(folder.error().message.starts_with("is a directory")) << folder.error().message;
  EXPECT_EQ(sys::open_file(dir.path() / "none", {}).error().code, ErrorCode::NotFound);
}

TEST(WindowsFileSystem, ALinkIsNeverFollowed) {
  test_support::TempDir dir;
  const stdfs::path target = dir.path() / "target";
  stdfs::create_directory(target);
  ASSERT_TRUE(sys::replace_file(target / "secret", bytes_of("s"), {}));
  const stdfs::path file_link = dir.path() / "file-link", dir_link = dir.path() / "dir-link";
  const auto flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (!CreateSymbolicLinkW(file_link.c_str(), (target / "secret").c_str(), flags) ||
      !CreateSymbolicLinkW(dir_link.c_str(), target.c_str(), flags | SYMBOLIC_LINK_FLAG_DIRECTORY))
    GTEST_SKIP() << "no symbolic links here: " << GetLastError();

  // Wine makes a link that it does not show as a reparse point (a write
  // then replaces the link itself): there only the target's staying out of
  // reach is checked.
  const DWORD attributes = GetFileAttributesW(file_link.c_str());
  const bool reparse = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  if (reparse) {
    EXPECT_EQ(sys::stat(file_link, false)->kind, sys::FileInfo::Kind::Symlink);
  }
  for (const stdfs::path& through : {file_link, dir_link / "secret"}) {
    SCOPED_TRACE(through.string());
    const std::optional<casement::Error> refusals[] = {
        error_of(sys::read_whole(through)),
        error_of(sys::stat(through, true)),
        error_of(sys::replace_file(through, bytes_of("x"), {})),
        error_of(sys::open_file(through, {.read = true, .write = true})),
    };
    for (const auto& refused : refusals) {
      if (!reparse) continue;
      ASSERT_TRUE(refused);
      EXPECT_EQ(refused->code, ErrorCode::NotAllowed) << refused->message;
    }
  }
  EXPECT_EQ(*sys::read_whole(target / "secret"), bytes_of("s"));
}

TEST(WindowsFileSystem, CommandsNotWrittenYetSayUnavailable) {
  test_support::TempDir dir;
  EXPECT_EQ(sys::read_dir(dir.path()).error().code, ErrorCode::Unavailable);
  EXPECT_EQ(sys::make_dir(dir.path() / "d", false, 0777).error().code, ErrorCode::Unavailable);
  EXPECT_EQ(sys::remove(dir.path(), true, [](const stdfs::path&) { return true; }).error().code,
            ErrorCode::Unavailable);
  EXPECT_EQ(sys::rename(dir.path() / "a", dir.path() / "b").error().code, ErrorCode::Unavailable);
  EXPECT_EQ(sys::total_size(dir.path()).error().code, ErrorCode::Unavailable);
  EXPECT_EQ(sys::watch({dir.path()}, false, {}).error().code, ErrorCode::Unavailable);
  EXPECT_EQ(entries_in(dir.path()), 0u);
}

}  // namespace
