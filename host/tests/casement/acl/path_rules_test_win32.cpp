#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "casement/acl/path_pattern.hpp"
#include "casement/acl/scope.hpp"
#include "casement/platform/win32/wide.hpp"
#include "test_support/win32_files.hpp"

namespace fs = std::filesystem;
using casement::Json;
using casement::acl::PathVariables;
using casement::acl::resolve_path;
using casement::win32::from_wide;

namespace {

// A folder tree on disk, named by its resolved path (the temporary folder
// itself may be reached through a link or a short name):
//   file.txt  dir\Notes.txt  Long Folder Name\A Long File Name.txt
//   outside\secret  inside\link-out -> ..\outside  inside\dangling -> ..\gone
//   inside\loop -> loop
class WindowsPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    auto resolved = resolve_path(tmp.path());
    ASSERT_TRUE(resolved) << resolved.error().message;
    root = resolved->native();
    for (const wchar_t* d : {L"dir", L"Long Folder Name", L"outside", L"inside"}) fs::create_directories(at(d));
    for (const wchar_t* f : {L"file.txt", L"dir\\Notes.txt", L"Long Folder Name\\A Long File Name.txt", L"outside\\secret"})
      std::ofstream(fs::path(at(f))) << "x";
    test_support::make_symlink(at(L"inside\\link-out"), L"..\\outside", true);
    test_support::make_symlink(at(L"inside\\dangling"), L"..\\gone", false);
    test_support::make_symlink(at(L"inside\\loop"), L"loop", false);
  }

  std::wstring at(std::wstring_view rest) const { return root + L"\\" + std::wstring(rest); }

  test_support::Win32TempDir tmp;
  std::wstring root;
};

std::wstring upper(std::wstring s) {
  for (wchar_t& c : s)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - (L'a' - L'A'));
  return s;
}

std::wstring short_name(const std::wstring& path) {
  wchar_t out[MAX_PATH * 4];
  const DWORD n = GetShortPathNameW(path.c_str(), out, MAX_PATH * 4);
  return n > 0 && n < MAX_PATH * 4 ? std::wstring(out, n) : std::wstring();
}

struct Case {
  std::wstring written;
  std::optional<std::wstring> resolved;  // nothing: refused
};

// Prints each case with its outcome, so that a run shows the whole table.
void expect_cases(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    auto got = resolve_path(fs::path(c.written));
    std::printf("  %-64s -> %s\n", from_wide(c.written).c_str(),
                got ? ("resolved " + from_wide(got->native())).c_str() : ("refused: " + got.error().message).c_str());
    if (c.resolved) {
      ASSERT_TRUE(got) << from_wide(c.written) << ": " << got.error().message;
      EXPECT_EQ(from_wide(got->native()), from_wide(*c.resolved)) << from_wide(c.written);
    } else {
      EXPECT_FALSE(got) << from_wide(c.written) << " resolved to " << from_wide(got->native());
    }
  }
}

TEST_F(WindowsPaths, WhatWindowsWouldReadOtherwiseIsRefused) {
  const std::wstring drive_root = root.substr(0, 3);  // "C:\"
  expect_cases({
      // Alternate data streams.
      {at(L"file.txt:secret"), {}},
      {at(L"file.txt::$DATA"), {}},
      {at(L"dir:$I30:$INDEX_ALLOCATION\\Notes.txt"), {}},
      // Device names, with any extension, spaces before it, in any case and
      // in any folder; the superscript digits count as digits.
      {at(L"CON"), {}},
      {at(L"nul.txt"), {}},
      {at(L"NUL.tar.gz"), {}},
      {at(L"Com1 .log"), {}},
      {at(L"lpt9"), {}},
      {at(L"COM\u00B9.txt"), {}},
      {at(L"LPT\u00B3"), {}},
      {at(L"conout$"), {}},
      {at(L"aux\\x.txt"), {}},
      {at(L"dir\\PRN"), {}},
      // Trailing dots and spaces, which Windows drops.
      {at(L"file.txt."), {}},
      {at(L"file.txt "), {}},
      {at(L"file.txt. . "), {}},
      {at(L"dir.\\Notes.txt"), {}},
      {at(L"dir \\Notes.txt"), {}},
      {at(L"..."), {}},
      // Reserved characters, the wildcards among them.
      {at(L"*"), {}},
      {at(L"dir\\*.txt"), {}},
      {at(L"a?b"), {}},
      {at(L"a<b"), {}},
      {at(L"a>b"), {}},
      {at(L"a|b"), {}},
      {at(L"a\"b"), {}},
      {at(L"a\tb"), {}},
      // Prefixes: the device and object namespaces, and a verbatim path
      // that the plain form would read otherwise.
      {L"\\\\.\\" + at(L"file.txt"), {}},
      {L"\\\\.\\CON", {}},
      {L"\\\\.\\pipe\\x", {}},
      {L"//?/" + at(L"file.txt"), {}},
      {L"\\??\\" + at(L"file.txt"), {}},
      {L"\\\\?\\GLOBALROOT\\Device\\Null", {}},
      {L"\\\\?\\Volume{00000000-0000-0000-0000-000000000000}\\x", {}},
      {L"\\\\?\\" + at(L"dir\\..\\file.txt"), {}},
      {L"\\\\?\\" + at(L"dir/Notes.txt"), {}},
      {L"\\\\?\\" + at(L"file.txt."), {}},
      {L"\\\\?\\" + at(L"CON"), {}},
      // Links whose target cannot be found.
      {at(L"inside\\dangling"), {}},
      {at(L"inside\\dangling\\x.txt"), {}},
      {at(L"inside\\loop"), {}},
      {at(L"dir") + L'\0' + L"x", {}},
      // Normalised: separators, case, "." and "..", prefixes, short names, links.
      {at(L"dir/Notes.txt"), at(L"dir\\Notes.txt")},
      {upper(at(L"DIR\\NOTES.TXT")), at(L"dir\\Notes.txt")},
      {at(L".\\dir\\.\\..\\file.txt"), at(L"file.txt")},
      {at(L"dir\\new\\..\\..\\file.txt"), at(L"file.txt")},
      {at(L"dir\\new\\x.txt"), at(L"dir\\new\\x.txt")},
      {L"\\\\?\\" + at(L"file.txt"), at(L"file.txt")},
      {L"\\\\?\\" + upper(at(L"dir\\notes.txt")), at(L"dir\\Notes.txt")},
      {L"\\\\?\\UNC\\server\\share\\x", L"\\\\server\\share\\x"},
      {short_name(at(L"Long Folder Name\\A Long File Name.txt")), at(L"Long Folder Name\\A Long File Name.txt")},
      {short_name(at(L"Long Folder Name")) + L"\\new.txt", at(L"Long Folder Name\\new.txt")},
      {at(L"inside\\link-out\\secret"), at(L"outside\\secret")},
      {at(L"inside\\link-out\\new.txt"), at(L"outside\\new.txt")},
      // ".." goes before the link is followed, as Windows reads it.
      {at(L"inside\\link-out\\..\\x.txt"), at(L"inside\\x.txt")},
      {drive_root + L"..\\..", drive_root},
      // Names that only look like devices.
      {at(L"CONSOLE.txt"), at(L"CONSOLE.txt")},
      {at(L"COM10"), at(L"COM10")},
      {at(L"nul_x.txt"), at(L"nul_x.txt")},
      {at(L"xcon"), at(L"xcon")},
      {at(L".hidden"), at(L".hidden")},
  });
}

TEST_F(WindowsPaths, RelativePathsStartAtTheWorkingFolder) {
  test_support::ScopedWorkingFolder cwd(at(L"dir"));
  expect_cases({
      {L"Notes.txt", at(L"dir\\Notes.txt")},
      {L"..\\file.txt", at(L"file.txt")},
      {L"con", {}},
  });
}

// The gate the file commands use: a resolved path inside the scope, compared
// without regard to case and with either separator.
TEST_F(WindowsPaths, ScopesMatchTheResolvedPath) {
  fs::create_directories(at(L"home\\AppData\\Local\\com.example.app\\ChatMedia\\Long Media Folder"));
  test_support::make_symlink(at(L"home\\AppData\\Local\\com.example.app\\ChatMedia\\escape"), at(L"outside"), true);
  PathVariables vars;
  vars.set("$HOME", fs::path(at(L"home")));
  vars.set("$APPCACHE", fs::path(at(L"home\\AppData\\Local\\com.example.app")));
  Json home_files = {{"path", "$HOME/*"}};
  Json media = {{"path", "$APPCACHE/ChatMedia/**"}};
  Json denied = {{"path", "$HOME/Secret.txt"}};
  const casement::CommandScopes scopes{{&home_files, &media}, {&denied}};

  struct ScopeCase {
    std::wstring written;
    std::optional<std::wstring> acts_on;  // nothing: refused
  };
  const std::wstring media_dir = at(L"home\\AppData\\Local\\com.example.app\\ChatMedia");
  const ScopeCase cases[] = {
      {at(L"home\\notes.txt"), at(L"home\\notes.txt")},
      {upper(at(L"home/NOTES.TXT")), at(L"home\\NOTES.TXT")},
      {at(L"HOME\\APPDATA\\LOCAL\\COM.EXAMPLE.APP\\chatmedia\\a\\b.png"), media_dir + L"\\a\\b.png"},
      {short_name(media_dir + L"\\Long Media Folder") + L"\\x.png", media_dir + L"\\Long Media Folder\\x.png"},
      {at(L"home\\secret.TXT"), {}},  // denied, whatever the case
      {at(L"home\\notes.txt:hidden"), {}},
      {at(L"home\\nul.txt"), {}},
      {at(L"home\\notes.txt."), {}},
      {at(L"home\\AppData\\x.txt"), {}},
      {media_dir + L"\\..\\..\\..\\..\\outside\\secret", {}},
      {media_dir + L"\\escape\\secret", {}},
      {media_dir, {}},
  };
  for (const auto& c : cases) {
    auto got = casement::acl::scoped_path(scopes, fs::path(c.written), vars);
    std::printf("  %-64s -> %s\n", from_wide(c.written).c_str(),
                got ? ("allowed as " + from_wide(got->native())).c_str() : "refused");
    if (c.acts_on) {
      ASSERT_TRUE(got) << from_wide(c.written);
      EXPECT_EQ(from_wide(got->native()), from_wide(*c.acts_on)) << from_wide(c.written);
    } else {
      EXPECT_FALSE(got) << from_wide(c.written);
    }
  }
}

}  // namespace
