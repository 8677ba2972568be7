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
Result<std::filesystem::path> audio_dir();       // music
Result<std::filesystem::path> desktop_dir();
Result<std::filesystem::path> document_dir();
Result<std::filesystem::path> picture_dir();
Result<std::filesystem::path> public_dir();      // shared with other users
Result<std::filesystem::path> template_dir();
Result<std::filesystem::path> video_dir();
Result<std::filesystem::path> font_dir();        // the user's own fonts
Result<std::filesystem::path> executable_dir();  // the user's own programs
Result<std::filesystem::path> temp_dir();
// The folder of the running executable, where its resources lie.
Result<std::filesystem::path> resource_dir();

// The application's own folders, named by its identifier.
Result<std::filesystem::path> app_config_dir(std::string_view identifier);
Result<std::filesystem::path> app_data_dir(std::string_view identifier);
Result<std::filesystem::path> app_local_data_dir(std::string_view identifier);
Result<std::filesystem::path> app_cache_dir(std::string_view identifier);
Result<std::filesystem::path> app_log_dir(std::string_view identifier);

// How the platform writes paths: Windows compares them without regard to
// case and takes "\\" and "/" alike.
enum class PathStyle { Posix, Windows };
PathStyle native_path_style();

}  // namespace casement::paths
