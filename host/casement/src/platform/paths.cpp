// What every platform derives the same way from its own folders.

#include "casement/paths.hpp"

namespace casement::paths {

namespace fs = std::filesystem;

namespace {

Result<fs::path> below(Result<fs::path> dir, std::string_view name) {
  if (!dir) return dir;
  return *dir / fs::path(std::u8string(name.begin(), name.end()));
}

}  // namespace

Result<fs::path> temp_dir() {
  std::error_code ec;
  auto dir = fs::temp_directory_path(ec);
  if (ec) return fail("the temporary folder is unknown");
  return dir;
}

Result<fs::path> app_config_dir(std::string_view id) { return below(config_dir(), id); }
Result<fs::path> app_data_dir(std::string_view id) { return below(data_dir(), id); }
Result<fs::path> app_local_data_dir(std::string_view id) { return below(local_data_dir(), id); }
Result<fs::path> app_cache_dir(std::string_view id) { return below(cache_dir(), id); }
Result<fs::path> app_log_dir(std::string_view id) { return below(app_local_data_dir(id), "logs"); }

}  // namespace casement::paths
