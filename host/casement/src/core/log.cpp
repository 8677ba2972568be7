#include "casement/log.hpp"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace casement::log {

namespace {

// Until a sink is installed, records go to standard error so that nothing
// said at start-up is lost.
class StderrSink final : public Sink {
 public:
  void write(const Record& r) override {
    std::lock_guard lock(mutex_);
    std::fprintf(stderr, "[%.*s][%.*s] %.*s\n", static_cast<int>(r.target.size()), r.target.data(),
                 static_cast<int>(level_name(r.level).size()), level_name(r.level).data(),
                 static_cast<int>(r.message.size()), r.message.data());
  }

 private:
  std::mutex mutex_;
};

std::mutex g_sink_mutex;
std::shared_ptr<Sink> g_sink = std::make_shared<StderrSink>();
std::atomic<int> g_max_level{static_cast<int>(Level::Info)};

}  // namespace

std::string_view level_name(Level level) {
  switch (level) {
    case Level::Trace: return "TRACE";
    case Level::Debug: return "DEBUG";
    case Level::Info: return "INFO";
    case Level::Warn: return "WARN";
    case Level::Error: return "ERROR";
  }
  return "INFO";
}

void set_sink(std::shared_ptr<Sink> sink) {
  std::lock_guard lock(g_sink_mutex);
  g_sink = sink ? std::move(sink) : std::make_shared<StderrSink>();
}

void set_max_level(Level level) { g_max_level.store(static_cast<int>(level)); }
Level max_level() { return static_cast<Level>(g_max_level.load()); }
// Trace is the most verbose level: a record passes when it is at least as
// severe as the least severe level let through.
bool enabled(Level level) { return static_cast<int>(level) >= g_max_level.load(); }

void write(Level level, std::string_view target, std::string_view message) {
  if (!enabled(level)) return;
  std::shared_ptr<Sink> sink;
  {
    std::lock_guard lock(g_sink_mutex);
    sink = g_sink;
  }
  sink->write(Record{level, target, message});
}

}  // namespace casement::log
