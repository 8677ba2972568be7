#include <gtest/gtest.h>

#include <windows.h>

// The shell's headers declare PROPERTYKEY, which propkey.h needs first.
#include <shlobj.h>
#include <shobjidl.h>

#include <propkey.h>
#include <propvarutil.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "casement/platform/win32/com_apartment.hpp"
#include "casement/platform/win32/com_ptr.hpp"
#include "casement/platform/win32/wide.hpp"
#include "plugins/notification/app_registration.hpp"
#include "plugins/notification/start_menu_shortcut.hpp"

namespace {

using casement::win32::ComPtr;
namespace notification = casement::plugins::notification;

struct Shortcut {
  std::wstring target;
  std::string app_id;
};

// What a shortcut file says, read back through the shell.
std::optional<Shortcut> read_shortcut(const std::wstring& path) {
  casement::win32::ComApartment com(COINIT_APARTMENTTHREADED);
  ComPtr<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())))
    return std::nullopt;
  ComPtr<IPersistFile> file;
  ComPtr<IPropertyStore> properties;
  if (FAILED(link.query(IID_IPersistFile, file)) || FAILED(file->Load(path.c_str(), STGM_READ)) ||
      FAILED(link.query(IID_IPropertyStore, properties)))
    return std::nullopt;
  Shortcut read;
  wchar_t target[MAX_PATH] = {};
  if (FAILED(link->GetPath(target, MAX_PATH, nullptr, 0))) return std::nullopt;
  read.target = target;
  PROPVARIANT value;
  PropVariantInit(&value);
  if (SUCCEEDED(properties->GetValue(PKEY_AppUserModel_ID, &value)) && value.vt == VT_LPWSTR)
    read.app_id = casement::win32::from_wide(value.pwszVal);
  PropVariantClear(&value);
  return read;
}

// Wine 8's shell link keeps no properties (SetValue, Commit and GetValue of
// its property store are stubs), so there the identifier cannot be read back.
bool under_wine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

class StartMenuShortcut : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder = std::wstring(temp) + L"tessle-shortcut-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  }
  void TearDown() override {
    DeleteFileW(path().c_str());
    RemoveDirectoryW(folder.c_str());
  }
  std::wstring path() const { return folder + L"\\Chät.lnk"; }

  std::wstring folder;
  const std::wstring target = L"C:\\windows\\notepad.exe";
};

TEST_F(StartMenuShortcut, MadeWhenMissingWithTheIdentifier) {
  ASSERT_TRUE(notification::ensure_start_menu_shortcut(folder, target, "org.example.chat", "Chät"));
  auto read = read_shortcut(path());
  ASSERT_TRUE(read);
  if (!under_wine()) {
    EXPECT_EQ(read->app_id, "org.example.chat");
  }
  EXPECT_EQ(_wcsicmp(read->target.c_str(), target.c_str()), 0) << casement::win32::from_wide(read->target);
}

TEST_F(StartMenuShortcut, AnExistingOneIsLeftAlone) {
  std::ofstream(std::filesystem::path(path()), std::ios::binary) << "the user's own";
  ASSERT_TRUE(notification::ensure_start_menu_shortcut(folder, target, "org.example.chat", "Chät"));
  std::ifstream in(std::filesystem::path(path()), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's own");
}

TEST_F(StartMenuShortcut, AFolderThatIsNotThereIsAWindowsApiError) {
  auto made = notification::ensure_start_menu_shortcut(folder + L"\\missing", target, "org.example.chat", "Chät");
  ASSERT_FALSE(made);
  EXPECT_TRUE(made.error().message.starts_with("Windows API error: ")) << made.error().message;
}

TEST(AppRegistration, TheStartMenuGetsAShortcutToThisProgram) {
  PWSTR programs = nullptr;
  ASSERT_EQ(SHGetKnownFolderPath(FOLDERID_Programs, 0, nullptr, &programs), S_OK);
  const std::wstring path = std::wstring(programs) + L"\\Tessle Registration Test.lnk";
  CoTaskMemFree(programs);
  DeleteFileW(path.c_str());
  ASSERT_TRUE(notification::register_application("org.example.registration", "Tessle Registration Test"));
  auto read = read_shortcut(path);
  DeleteFileW(path.c_str());
  ASSERT_TRUE(read);
  if (!under_wine()) {
    EXPECT_EQ(read->app_id, "org.example.registration");
  }
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  EXPECT_EQ(_wcsicmp(read->target.c_str(), self), 0) << casement::win32::from_wide(read->target);
}

}  // namespace
