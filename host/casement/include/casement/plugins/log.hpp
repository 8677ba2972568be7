#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "casement/log.hpp"
#include "casement/plugin.hpp"

namespace casement::plugins::log {

inline constexpr std::string_view kPluginName = "log";

using casement::log::Level;

enum class Rotation { KeepOne, KeepAll };

struct Settings {
  Level level = Level::Info;
  bool to_stdout = true;
  bool to_log_dir = true;                // a file in the application log directory
  std::optional<std::string> file_name;  // without ".log"; absent: the product name
  std::uint64_t max_file_size = 40'000;  // tested once, at start
  Rotation rotation = Rotation::KeepOne;
  bool utc = true;
};

// "[2025-12-16][14:03:07][target][LEVEL] message" (no line end).
std::string format_line(Level level, std::string_view target, std::string_view message,
                        std::chrono::system_clock::time_point when, bool utc = true);

// The file the plugin writes: `directory`/`file_name`.log, deleted first when
// it is larger than `max_size`, then opened for appending (created if missing;
// the folder too, with its parents).
Result<std::filesystem::path> prepare_log_file(const std::filesystem::path& directory, const std::string& file_name,
                                               std::uint64_t max_size, Rotation rotation);

class Builder {
 public:
  Builder& level(Level level);
  Builder& settings(Settings settings);
  std::shared_ptr<Plugin> build() const;

 private:
  Settings settings_;
};

}  // namespace casement::plugins::log
