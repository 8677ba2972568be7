#pragma once

#include <filesystem>
#include <string_view>

#include "casement/error.hpp"

namespace casement::paths {

// The user's folders, as the platform names them (Linux: the XDG folders;
// Windows: the known folders). Each fails when the platform has none.
Result<std::filesystem::path> home_dir();
Result<std::filesystem::path> config_dir();      // roaming configuration
Result<std::filesystem::path> data_dir();        // roaming data
Result<std::filesystem::path> local_data_dir();  // local (not roaming) data
Result<std::filesystem::path> cache_dir();
Result<std::filesystem::path> download_dir();
Result<std::filesystem::path> runtime_dir();     // per-user runtime folder (may be absent)

// The application's own folders, named by its identifier.
Result<std::filesystem::path> app_config_dir(std::string_view identifier);
Result<std::filesystem::path> app_data_dir(std::string_view identifier);
Result<std::filesystem::path> app_local_data_dir(std::string_view identifier);
Result<std::filesystem::path> app_cache_dir(std::string_view identifier);
Result<std::filesystem::path> app_log_dir(std::string_view identifier);

}  // namespace casement::paths
