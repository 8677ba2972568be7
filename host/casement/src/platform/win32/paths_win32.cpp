#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

#include "casement/paths.hpp"
#include "casement/platform/win32/co_task_memory.hpp"

namespace casement::paths {

namespace fs = std::filesystem;

namespace {

std::string hresult_text(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

// The folder as the shell knows it for the current user. A folder that does
// not exist on this machine (a profile without Downloads) is no folder.
Result<fs::path> known_folder(REFKNOWNFOLDERID id, const char* what) {
  win32::CoTaskMemory<wchar_t> path;
  const HRESULT hr = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, path.put());
  if (FAILED(hr) || !path) return fail(std::string("the ") + what + " folder is unknown (" + hresult_text(hr) + ")");
  return fs::path(path.get());
}

}  // namespace

Result<fs::path> home_dir() { return known_folder(FOLDERID_Profile, "profile"); }
// Configuration and data both roam with the user; what stays on this machine
// goes to the local application data.
Result<fs::path> config_dir() { return known_folder(FOLDERID_RoamingAppData, "roaming application data"); }
Result<fs::path> data_dir() { return known_folder(FOLDERID_RoamingAppData, "roaming application data"); }
Result<fs::path> local_data_dir() { return known_folder(FOLDERID_LocalAppData, "local application data"); }
Result<fs::path> cache_dir() { return known_folder(FOLDERID_LocalAppData, "local application data"); }
Result<fs::path> download_dir() { return known_folder(FOLDERID_Downloads, "Downloads"); }

Result<fs::path> audio_dir() { return known_folder(FOLDERID_Music, "Music"); }
Result<fs::path> desktop_dir() { return known_folder(FOLDERID_Desktop, "Desktop"); }
Result<fs::path> document_dir() { return known_folder(FOLDERID_Documents, "Documents"); }
Result<fs::path> picture_dir() { return known_folder(FOLDERID_Pictures, "Pictures"); }
Result<fs::path> public_dir() { return known_folder(FOLDERID_Public, "Public"); }
Result<fs::path> template_dir() { return known_folder(FOLDERID_Templates, "Templates"); }
Result<fs::path> video_dir() { return known_folder(FOLDERID_Videos, "Videos"); }
// The programs a user installs for themself alone.
Result<fs::path> executable_dir() { return known_folder(FOLDERID_UserProgramFiles, "user's programs"); }

// The Fonts known folder is the system's, shared by every user; a user's own
// fonts have no known folder.
Result<fs::path> font_dir() { return fail("Windows has no folder of the user's own fonts"); }
Result<fs::path> runtime_dir() { return fail("Windows has no per-user runtime folder"); }

Result<fs::path> resource_dir() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return fail("the executable's folder is unknown");
    if (n < name.size()) {
      name.resize(n);
      return fs::path(name).parent_path();
    }
    name.resize(name.size() * 2);  // cut short: the name is longer
  }
}

PathStyle native_path_style() { return PathStyle::Windows; }

}  // namespace casement::paths
