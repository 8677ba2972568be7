// Page-call round trip and start-to-load of the real host (the probe host:
// the executable's start-up and runtime with a test interface), each beside
// the bare WebKitGTK program doing the same. Both run in one virtual X
// server of the benchmark's own.
//
//   dbus-run-session -- build/bench/bench/webview_bench
//
// Counters: median_us and p99_us of the 10,000 round trips (measured in each
// program between consecutive calls' arrivals, the page's clock being too
// coarse); median_ms and p90_ms of start-to-load over the runs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "casement/json.hpp"
#include "support/display_session.hpp"

namespace {

namespace fs = std::filesystem;
using casement::Json;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

e2e::DisplaySession* g_display = nullptr;
fs::path g_home;

struct Program {
  std::vector<std::string> argv;
  std::map<std::string, std::string> env;
};

Program program(bool host, const std::string& scenario) {
  Program p;
  p.env = e2e::host_environment(g_display->display(), g_home);
  // One session bus for every run, the benchmark's own.
  if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS")) p.env["DBUS_SESSION_BUS_ADDRESS"] = bus;
  if (host) {
    p.argv = {PROBE_HOST_PATH};
    p.env["TESSLE_PROBE_SCENARIO"] = scenario;
    p.env["TESSLE_PROBE_FD"] = "3";
  } else {
    p.argv = {BARE_WEBKIT_PATH, scenario == "bench-load" ? "load" : "roundtrip"};
  }
  return p;
}

// Starts the program and waits for the report `step`; the time until then.
std::optional<std::pair<double, Json>> run_until(const Program& p, const std::string& step, std::string* error) {
  auto start = Clock::now();
  auto child = e2e::ChildProcess::start(p.argv, p.env, g_home / "bench.log", error);
  if (!child) return std::nullopt;
  for (;;) {
    auto line = child->read_line(120s);
    if (!line) {
      *error = "no report " + step;
      return std::nullopt;
    }
    Json parsed = Json::parse(*line, nullptr, false);
    if (parsed.value("step", "") == step) {
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      return std::make_pair(ms, parsed.value("data", Json()));
    }
    if (parsed.value("step", "") == "error") {
      *error = parsed.dump();
      return std::nullopt;
    }
  }
}

double middle(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Each iteration is one run of the program: 10,000 calls after a warm-up.
// The counters are the middle run's figures.
void RoundTrip(benchmark::State& state, bool host) {
  std::vector<double> medians, p99s;
  for (auto _ : state) {
    std::string error;
    auto r = run_until(program(host, "bench-roundtrip"), "bench-roundtrip", &error);
    if (!r) {
      state.SkipWithError(error.c_str());
      return;
    }
    const Json& data = r->second;
    state.SetIterationTime(data.value("total_ms", 0.0) / 1000.0);
    medians.push_back(data.value("median_us", 0.0));
    p99s.push_back(data.value("p99_us", 0.0));
  }
  state.counters["median_us"] = middle(medians);
  state.counters["p99_us"] = middle(p99s);
}

void StartToLoad(benchmark::State& state, bool host) {
  std::vector<double> runs;
  for (auto _ : state) {
    std::string error;
    auto r = run_until(program(host, "bench-load"), "load", &error);
    if (!r) {
      state.SkipWithError(error.c_str());
      return;
    }
    runs.push_back(r->first);
    state.SetIterationTime(r->first / 1000.0);
  }
  state.counters["median_ms"] = middle(runs);
  std::sort(runs.begin(), runs.end());
  state.counters["p90_ms"] = runs[std::min(runs.size() - 1, runs.size() * 9 / 10)];
}

BENCHMARK_CAPTURE(RoundTrip, bare, false)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RoundTrip, host, true)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartToLoad, bare, false)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartToLoad, host, true)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::string tmpl = (fs::temp_directory_path() / "tessle-bench-XXXXXX").string();
  g_home = mkdtemp(tmpl.data());
  std::string error;
  auto display = e2e::DisplaySession::start({.window_manager = false}, &error);
  if (!display) {
    std::fprintf(stderr, "webview_bench: %s\n", error.c_str());
    return 1;
  }
  g_display = &*display;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_display = nullptr;
  display.reset();
  std::error_code ec;
  fs::remove_all(g_home, ec);
  return 0;
}
