#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>

#include "casement/app.hpp"
#include "casement/paths.hpp"
#include "casement/plugins/log.hpp"
#include "platform/append_file.hpp"
#include "platform/calendar.hpp"

namespace casement::plugins::log {

namespace fs = std::filesystem;

std::string format_line(Level level, std::string_view target, std::string_view message,
                        std::chrono::system_clock::time_point when, bool utc) {
  std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm tm = detail::calendar_time(t, utc);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%04d-%02d-%02d][%02d:%02d:%02d]", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  std::string line;
  line.reserve(32 + target.size() + message.size());
  line += stamp;
  line += '[';
  line += target;
  line += "][";
  line += casement::log::level_name(level);
  line += "] ";
  line += message;
  return line;
}

Result<fs::path> prepare_log_file(const fs::path& directory, const std::string& file_name, std::uint64_t max_size,
                                  Rotation rotation) {
  std::error_code ec;
  fs::create_directories(directory, ec);
  if (ec) return fail("cannot create the log directory " + directory.string() + ": " + ec.message());
  fs::path file = directory / (file_name + ".log");
  auto size = fs::file_size(file, ec);
  if (!ec && size > max_size) {
    if (rotation == Rotation::KeepOne) {
      fs::remove(file, ec);
    } else {
      auto stamp = std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
      fs::rename(file, directory / (file_name + "_" + stamp + ".log"), ec);
    }
    if (ec) return fail("cannot rotate the log file " + file.string() + ": " + ec.message());
  }
  return file;
}

namespace {

// Writes every record to standard output and the log file, one whole line at
// a time whatever the number of threads logging.
class FileSink final : public casement::log::Sink {
 public:
  FileSink(std::FILE* file, bool to_stdout, bool utc) : file_(file), to_stdout_(to_stdout), utc_(utc) {}
  ~FileSink() override {
    if (file_) std::fclose(file_);
  }

  void write(const casement::log::Record& r) override {
    std::string line = format_line(r.level, r.target, r.message, std::chrono::system_clock::now(), utc_);
    line += '\n';
    std::lock_guard lock(mutex_);
    if (to_stdout_) {
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fflush(stdout);
    }
    if (file_) {
      std::fwrite(line.data(), 1, line.size(), file_);
      std::fflush(file_);
    }
  }

 private:
  std::mutex mutex_;
  std::FILE* file_;
  bool to_stdout_;
  bool utc_;
};

class LogPlugin final : public Plugin {
 public:
  explicit LogPlugin(Settings settings) : settings_(std::move(settings)) {}

  std::string_view name() const override { return kPluginName; }

  Result<void> initialize(const AppHandle& app, const Json&) override {
    std::FILE* file = nullptr;
    if (settings_.to_log_dir) {
      auto dir = paths::app_log_dir(app.config().identifier);
      if (!dir) return std::unexpected(dir.error());
      auto name = settings_.file_name.value_or(app.package_info().name);
      auto path = prepare_log_file(*dir, name, settings_.max_file_size, settings_.rotation);
      if (!path) return std::unexpected(path.error());
      // Programs the shell starts do not hold the log.
      file = detail::open_for_append(*path);
      if (!file) return fail("cannot open the log file " + path->string() + ": " + std::strerror(errno));
    }
    casement::log::set_sink(std::make_shared<FileSink>(file, settings_.to_stdout, settings_.utc));
    casement::log::set_max_level(settings_.level);
    return {};
  }

  // The page's log command: {level (1..5, trace..error), message, location?}.
  bool invoke(const AppHandle&, std::string_view command, Invoke& call) override {
    if (command != "log") return false;
    const Json& args = call.args();
    int level = args.contains("level") && args["level"].is_number_integer() ? args["level"].get<int>() : 3;
    if (level < 1 || level > 5) level = 3;
    std::string message = args.contains("message") && args["message"].is_string() ? args["message"].get<std::string>() : "";
    std::string target = args.contains("location") && args["location"].is_string()
                             ? args["location"].get<std::string>()
                             : std::string("webview");
    casement::log::write(static_cast<Level>(level - 1), target, message);
    call.resolver.resolve(nullptr);
    return true;
  }

 private:
  Settings settings_;
};

}  // namespace

Builder& Builder::level(Level level) {
  settings_.level = level;
  return *this;
}

Builder& Builder::settings(Settings settings) {
  settings_ = std::move(settings);
  return *this;
}

std::shared_ptr<Plugin> Builder::build() const { return std::make_shared<LogPlugin>(settings_); }

}  // namespace casement::plugins::log
