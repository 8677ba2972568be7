#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "casement/log.hpp"

namespace test_support {

// Collects the log's records for the life of the object.
class LogCapture {
 public:
  struct Line {
    casement::log::Level level;
    std::string target;
    std::string message;
  };

  LogCapture() : sink_(std::make_shared<Sink>()) { casement::log::set_sink(sink_); }
  ~LogCapture() { casement::log::set_sink(nullptr); }

  std::vector<Line> lines() const {
    std::lock_guard lock(sink_->mutex);
    return sink_->lines;
  }

 private:
  struct Sink final : casement::log::Sink {
    void write(const casement::log::Record& r) override {
      std::lock_guard lock(mutex);
      lines.push_back({r.level, std::string(r.target), std::string(r.message)});
    }
    mutable std::mutex mutex;
    std::vector<Line> lines;
  };
  std::shared_ptr<Sink> sink_;
};

}  // namespace test_support
