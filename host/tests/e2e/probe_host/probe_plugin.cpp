#include "probe_plugin.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "casement/app.hpp"

namespace probe {

namespace {

using casement::Json;
using Clock = std::chrono::steady_clock;

class ProbePlugin final : public casement::Plugin {
 public:
  std::string_view name() const override { return "probe"; }

  casement::Result<void> initialize(const casement::AppHandle& app, const Json&) override {
    if (const char* s = std::getenv(kScenarioVariable)) scenario_ = s;
    if (const char* fd = std::getenv(kReportFdVariable)) report_fd_ = std::atoi(fd);
    app.listen_any([this](const std::string& event, const Json& payload) {
      if (!event.starts_with("probe:")) return;
      std::lock_guard lock(mutex_);
      native_.push_back({{"event", event}, {"payload", payload}});
    });
    return {};
  }

  bool invoke(const casement::AppHandle& app, std::string_view command, casement::Invoke& call) override {
    const Json& args = call.args();
    if (command == "noop") {
      noop_times_.push_back(Clock::now());
      call.resolver.resolve(nullptr);
    } else if (command == "noop_reset") {
      noop_times_.clear();
      noop_times_.reserve(20000);
      call.resolver.resolve(nullptr);
    } else if (command == "noop_stats") {
      call.resolver.resolve(interval_stats());
    } else if (command == "scenario") {
      call.resolver.resolve(scenario_);
    } else if (command == "report") {
      write_report(args);
      call.resolver.resolve(nullptr);
    } else if (command == "echo") {
      if (const auto* bytes = std::get_if<casement::Bytes>(&call.body))
        call.resolver.resolve_bytes(*bytes);
      else
        call.resolver.resolve(Json{{"args", args}, {"origin", call.origin.url}, {"window", call.window}});
    } else if (command == "expected_hashes") {
      Json hashes = Json::array();
      if (auto provider = app.context().assetProvider)
        for (const auto& h : provider->cspHashesFor("/index.html")) hashes.push_back(std::string(h.text));
      call.resolver.resolve(hashes);
    } else if (command == "emit_later") {
      emit_later(app, args);
      call.resolver.resolve(nullptr);
    } else if (command == "minimize_main") {
      if (auto main = app.get_window("main")) (void)main->minimize();
      call.resolver.resolve(nullptr);
    } else if (command == "native_events") {
      std::lock_guard lock(mutex_);
      call.resolver.resolve(native_);
    } else {
      return false;
    }
    return true;
  }

 private:
  // Sends events from a worker thread: `count` events {i}, then one with a
  // payload of `large` bytes, then the event `then`.
  static void emit_later(const casement::AppHandle& app, const Json& args) {
    std::string event = args.value("event", "probe:ping");
    int count = args.value("count", 1);
    std::size_t large = args.value("large", 0);
    std::string then = args.value("then", "");
    app.spawn([app, event, count, large, then] {
      for (int i = 0; i < count; ++i) (void)app.emit(event, Json{{"i", i}});
      if (large > 0) (void)app.emit(event, Json{{"i", count}, {"large", std::string(large, 'x')}});
      if (!then.empty()) (void)app.emit(then, Json{{"sent", count + (large > 0 ? 1 : 0)}});
    });
  }

  Json interval_stats() const {
    std::vector<double> us;
    for (std::size_t i = 1; i < noop_times_.size(); ++i)
      us.push_back(std::chrono::duration<double, std::micro>(noop_times_[i] - noop_times_[i - 1]).count());
    if (us.empty()) return Json{{"count", 0}};
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<std::size_t>(q * us.size()))]; };
    return Json{{"count", us.size()}, {"median_us", at(0.5)}, {"p99_us", at(0.99)}};
  }

  void write_report(const Json& line) {
    if (report_fd_ < 0) return;
    std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    std::lock_guard lock(mutex_);
    for (std::size_t done = 0; done < text.size();) {
      ssize_t n = ::write(report_fd_, text.data() + done, text.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

  std::string scenario_;
  int report_fd_ = -1;
  std::mutex mutex_;
  Json native_ = Json::array();
  std::vector<Clock::time_point> noop_times_;  // main thread only
};

}  // namespace

std::shared_ptr<casement::Plugin> make_plugin() { return std::make_shared<ProbePlugin>(); }

}  // namespace probe
