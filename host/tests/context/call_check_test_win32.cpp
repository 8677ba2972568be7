#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "casement/acl/capability_authority.hpp"
#include "casement/acl/scope.hpp"
#include "casement/paths.hpp"
#include "casement/platform/win32/wide.hpp"
#include "context/app_context.hpp"
#include "test_support/win32_files.hpp"

namespace fs = std::filesystem;
using casement::win32::from_wide;

namespace {

std::wstring upper(std::wstring s) {
  for (wchar_t& c : s)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - (L'a' - L'A'));
  return s;
}

// The file commands' scope over this user's real folders (the known folders
// of the test's Wine prefix): the home folder's direct entries, Downloads
// and its direct entries, the application's folders and the attachment
// cache at any depth.
TEST(CallCheckOnWindows, FilesReachDownloadsTheHomeFolderTheAppFoldersAndTheAttachmentCache) {
  auto context = tessle::context::build_context(casement::custom_scheme_origins());
  ASSERT_TRUE(context) << context.error().message;
  const std::string id = context->config.identifier;
  auto scopes = context->permissionAuthority->resolve(
      "plugin:fs|write_file", casement::acl::CallSite{"main", "main", casement::Origin::local("http://casement.localhost/")});
  ASSERT_TRUE(scopes);
  const auto vars = casement::acl::PathVariables::for_app(id);

  const fs::path home = *casement::paths::home_dir();
  const fs::path downloads = *casement::paths::download_dir();
  const fs::path config = *casement::paths::app_config_dir(id);
  const fs::path local = *casement::paths::local_data_dir();
  const fs::path cache = *casement::paths::app_cache_dir(id);
  fs::create_directories(cache / "ChatMedia");
  test_support::Win32TempDir chat(cache / "ChatMedia");
  test_support::Win32TempDir outside;
  std::ofstream(outside.path() / "secret") << "x";
  test_support::make_symlink((chat.path() / "link").native(), outside.path().native(), true);

  const std::pair<fs::path, bool> cases[] = {
      {home / "notes.txt", true},
      {home, false},
      {home / "AppData" / "notes.txt", false},
      {home / "notes.txt:hidden", false},
      {home / "NUL.txt", false},
      {downloads, true},
      {downloads / "report.pdf", true},
      {downloads / "sub" / "report.pdf", false},
      {config / "a" / "b.json", true},
      {*casement::paths::app_log_dir(id) / "Tessle.log", true},
      {local / "other.app" / "x", false},
      {cache / "x", true},
      {cache / "ChatMedia", true},
      {chat.path() / "a" / "photo.jpg", true},
      {fs::path(upper(chat.path().native()) + L"/A/PHOTO.JPG"), true},
      {fs::path(L"\\\\?\\" + (chat.path() / "photo.jpg").native()), true},
      {chat.path() / "photo.jpg.", false},
      {chat.path() / "link" / "secret", false},
      {cache / ".." / ".." / ".." / ".." / "Windows" / "win.ini", false},
  };
  for (const auto& [path, allowed] : cases) {
    const bool got = casement::acl::scope_allows_path(*scopes, path, vars);
    std::printf("  %-72s %s\n", from_wide(path.native()).c_str(), got ? "allowed" : "refused");
    EXPECT_EQ(got, allowed) << from_wide(path.native());
  }
}

}  // namespace
