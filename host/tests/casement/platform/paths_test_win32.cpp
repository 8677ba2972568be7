#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "casement/acl/path_pattern.hpp"
#include "casement/paths.hpp"
#include "casement/platform/win32/co_task_memory.hpp"
#include "casement/platform/win32/wide.hpp"
#include "test_support/win32_files.hpp"

namespace fs = std::filesystem;
using casement::acl::PathVariables;

namespace {

fs::path known(REFKNOWNFOLDERID id) {
  casement::win32::CoTaskMemory<wchar_t> path;
  EXPECT_TRUE(SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, path.put())));
  return path ? fs::path(path.get()) : fs::path();
}

// Every variable but those Windows has no folder for, each folder as the
// file system names it (links followed), the application's own below the
// roaming and the local application data. Printed, so that a run shows where
// each one lies.
TEST(KnownFolders, EveryVariableHasItsFolder) {
  const auto vars = PathVariables::for_app("com.example.app");
  for (auto variable : casement::acl::base_directory_variables()) {
    const std::string* dir = vars.find(variable);
    std::printf("  %-14s %s\n", std::string(variable).c_str(), dir ? dir->c_str() : "(none)");
    // No runtime folder and no folder of the user's own fonts on Windows;
    // Wine has no known folder for the user's own programs.
    if (variable == "$RUNTIME" || variable == "$FONT") {
      EXPECT_EQ(dir, nullptr) << variable;
      continue;
    }
    if (variable == "$EXE" && !casement::paths::executable_dir()) continue;
    ASSERT_NE(dir, nullptr) << variable;
    EXPECT_TRUE(fs::path(*dir).is_absolute()) << *dir;
  }
  auto resolved = [](const fs::path& p) { return *casement::acl::resolve_path(p); };
  auto folder = [&](std::string_view variable) { return fs::path(*vars.find(variable)); };
  const auto roaming = resolved(known(FOLDERID_RoamingAppData));
  const auto local = resolved(known(FOLDERID_LocalAppData));
  EXPECT_EQ(folder("$HOME"), resolved(known(FOLDERID_Profile)));
  EXPECT_EQ(folder("$DOWNLOAD"), resolved(known(FOLDERID_Downloads)));
  EXPECT_EQ(folder("$CONFIG"), roaming);
  EXPECT_EQ(folder("$DATA"), roaming);
  EXPECT_EQ(folder("$LOCALDATA"), local);
  EXPECT_EQ(folder("$CACHE"), local);
  EXPECT_EQ(folder("$APPCONFIG"), roaming / "com.example.app");
  EXPECT_EQ(folder("$APPDATA"), roaming / "com.example.app");
  EXPECT_EQ(folder("$APPLOCALDATA"), local / "com.example.app");
  EXPECT_EQ(folder("$APPCACHE"), local / "com.example.app");
  EXPECT_EQ(folder("$APPLOG"), local / "com.example.app" / "logs");
  EXPECT_EQ(folder("$LOG"), *vars.find("$APPLOG"));
  wchar_t exe[MAX_PATH * 4];
  GetModuleFileNameW(nullptr, exe, MAX_PATH * 4);
  EXPECT_EQ(folder("$RESOURCE"), resolved(fs::path(exe).parent_path()));
}

// Under Wine the profile and its application data lie in the prefix.
TEST(KnownFolders, LieInTheWinePrefix) {
  const char* prefix = std::getenv("WINEPREFIX");
  if (!prefix || !test_support::unix_path(L"C:\\")) GTEST_SKIP() << "not under Wine with a WINEPREFIX";
  for (auto dir : {casement::paths::home_dir(), casement::paths::local_data_dir(), casement::paths::config_dir(),
                   casement::paths::temp_dir()}) {
    ASSERT_TRUE(dir);
    auto unix = test_support::unix_path(dir->native());
    ASSERT_TRUE(unix);
    EXPECT_TRUE(unix->starts_with(std::string(prefix) + "/")) << *unix << " not in " << prefix;
  }
}

}  // namespace
