#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "casement/paths.hpp"
#include "platform/posix/whole_file.hpp"

namespace casement::paths {

namespace fs = std::filesystem;

namespace {

Result<fs::path> xdg(const char* variable, const char* fallback) {
  if (const char* v = std::getenv(variable); v && *v && fs::path(v).is_absolute()) return fs::path(v);
  auto home = home_dir();
  if (!home) return home;
  return *home / fallback;
}

// The user-dirs file names Downloads and the other user folders; without an
// entry the folder is "$HOME/Downloads".
Result<fs::path> user_dir(const std::string& key, const char* fallback) {
  auto home = home_dir();
  if (!home) return home;
  auto cfg = config_dir();
  if (cfg) {
    std::istringstream in(posix::read_whole_file(*cfg / "user-dirs.dirs").value_or(""));
    std::string line;
    while (std::getline(in, line)) {
      if (!line.starts_with(key + "=")) continue;
      std::string value = line.substr(key.size() + 1);
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      if (value.starts_with("$HOME")) return *home / fs::path(value.substr(5)).relative_path();
      if (fs::path(value).is_absolute()) return fs::path(value);
    }
  }
  return *home / fallback;
}

}  // namespace

Result<fs::path> home_dir() {
  if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h);
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return fs::path(pw->pw_dir);
  return fail("the home folder is unknown");
}

Result<fs::path> config_dir() { return xdg("XDG_CONFIG_HOME", ".config"); }
Result<fs::path> data_dir() { return xdg("XDG_DATA_HOME", ".local/share"); }
Result<fs::path> local_data_dir() { return data_dir(); }
Result<fs::path> cache_dir() { return xdg("XDG_CACHE_HOME", ".cache"); }
Result<fs::path> download_dir() { return user_dir("XDG_DOWNLOAD_DIR", "Downloads"); }

Result<fs::path> audio_dir() { return user_dir("XDG_MUSIC_DIR", "Music"); }
Result<fs::path> desktop_dir() { return user_dir("XDG_DESKTOP_DIR", "Desktop"); }
Result<fs::path> document_dir() { return user_dir("XDG_DOCUMENTS_DIR", "Documents"); }
Result<fs::path> picture_dir() { return user_dir("XDG_PICTURES_DIR", "Pictures"); }
Result<fs::path> public_dir() { return user_dir("XDG_PUBLICSHARE_DIR", "Public"); }
Result<fs::path> template_dir() { return user_dir("XDG_TEMPLATES_DIR", "Templates"); }
Result<fs::path> video_dir() { return user_dir("XDG_VIDEOS_DIR", "Videos"); }

Result<fs::path> font_dir() {
  auto d = data_dir();
  if (!d) return d;
  return *d / "fonts";
}

Result<fs::path> executable_dir() { return xdg("XDG_BIN_HOME", ".local/bin"); }

Result<fs::path> resource_dir() {
  std::error_code ec;
  auto exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fail("the executable's folder is unknown");
  return exe.parent_path();
}

PathStyle native_path_style() { return PathStyle::Posix; }

Result<fs::path> runtime_dir() {
  if (const char* v = std::getenv("XDG_RUNTIME_DIR"); v && *v && fs::path(v).is_absolute()) return fs::path(v);
  return fail("the user's runtime folder is unknown");
}

}  // namespace casement::paths
