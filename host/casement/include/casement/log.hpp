#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace casement {

// The target of what the shell itself logs.
inline constexpr std::string_view kLogTarget = "casement";

}  // namespace casement

namespace casement::log {

enum class Level { Trace = 0, Debug, Info, Warn, Error };

// Capital name of a level as it appears in a log line ("TRACE" .. "ERROR").
std::string_view level_name(Level level);

struct Record {
  Level level;
  std::string_view target;
  std::string_view message;
};

// Where records go. The log plugin installs one; until then records go to
// standard error so that nothing logged at start-up is lost silently.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void write(const Record& record) = 0;
};

// Installs the process-wide sink and the most verbose level that passes.
// Thread-safe; records in flight finish on the sink they started with.
void set_sink(std::shared_ptr<Sink> sink);
void set_max_level(Level level);
Level max_level();
bool enabled(Level level);

void write(Level level, std::string_view target, std::string_view message);

inline void trace(std::string_view target, std::string_view message) { write(Level::Trace, target, message); }
inline void debug(std::string_view target, std::string_view message) { write(Level::Debug, target, message); }
inline void info(std::string_view target, std::string_view message) { write(Level::Info, target, message); }
inline void warn(std::string_view target, std::string_view message) { write(Level::Warn, target, message); }
inline void error(std::string_view target, std::string_view message) { write(Level::Error, target, message); }

}  // namespace casement::log
