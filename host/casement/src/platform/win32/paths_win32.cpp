// The user's folders on Windows, from the known folders. Only what the log
// needs is here yet (the local application data); the other folders fail
// with a clear text until they are written.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <memory>

#include "casement/paths.hpp"

namespace casement::paths {

namespace fs = std::filesystem;

namespace {

Result<fs::path> known_folder(REFKNOWNFOLDERID id, const char* what) {
  PWSTR raw = nullptr;
  HRESULT hr = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &raw);
  std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned(raw, &CoTaskMemFree);
  if (FAILED(hr) || !raw) return fail(std::string("the ") + what + " folder is unknown");
  return fs::path(raw);
}

std::unexpected<Error> not_built(const char* what) {
  return fail(ErrorCode::Unavailable, std::string("the ") + what + " folder is not built yet on Windows");
}

Result<fs::path> under(Result<fs::path> base, std::string_view name) {
  if (!base) return base;
  return *base / fs::path(std::u8string(name.begin(), name.end()));
}

}  // namespace

Result<fs::path> home_dir() { return not_built("home"); }
Result<fs::path> config_dir() { return not_built("configuration"); }
Result<fs::path> data_dir() { return not_built("data"); }
Result<fs::path> local_data_dir() { return known_folder(FOLDERID_LocalAppData, "local application data"); }
Result<fs::path> cache_dir() { return not_built("cache"); }
Result<fs::path> download_dir() { return not_built("download"); }
Result<fs::path> runtime_dir() { return not_built("runtime"); }
Result<fs::path> audio_dir() { return not_built("audio"); }
Result<fs::path> desktop_dir() { return not_built("desktop"); }
Result<fs::path> document_dir() { return not_built("document"); }
Result<fs::path> picture_dir() { return not_built("picture"); }
Result<fs::path> public_dir() { return not_built("public"); }
Result<fs::path> template_dir() { return not_built("template"); }
Result<fs::path> video_dir() { return not_built("video"); }
Result<fs::path> font_dir() { return not_built("font"); }
Result<fs::path> executable_dir() { return not_built("executable"); }

Result<fs::path> temp_dir() {
  std::error_code ec;
  auto dir = fs::temp_directory_path(ec);
  if (ec) return fail("the temporary folder is unknown");
  return dir;
}

Result<fs::path> resource_dir() { return not_built("resource"); }

Result<fs::path> app_config_dir(std::string_view id) { return under(config_dir(), id); }
Result<fs::path> app_data_dir(std::string_view id) { return under(data_dir(), id); }
Result<fs::path> app_local_data_dir(std::string_view id) { return under(local_data_dir(), id); }
Result<fs::path> app_cache_dir(std::string_view id) { return under(cache_dir(), id); }
Result<fs::path> app_log_dir(std::string_view id) { return under(app_local_data_dir(id), "logs"); }

PathStyle native_path_style() { return PathStyle::Windows; }

}  // namespace casement::paths
