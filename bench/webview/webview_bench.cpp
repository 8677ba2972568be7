// Page-call round trip and start-to-load of the real host (the probe host:
// the executable's start-up and runtime with a test interface), each beside
// the bare WebKitGTK program doing the same. Both run in one virtual X
// server of the benchmark's own.
//
//   dbus-run-session -- build/bench/bench/webview_bench
//
// Round trip: the median and 99th percentile of 10,000 sequential calls of a
// command that does nothing, measured inside each program between
// consecutive calls' arrivals (the page's clock has a millisecond's grain).
// Start to load: process start to the page's load event as the page reports
// it. Files: the file commands' throughput and round trips (Files below). Each counter is the middle value over the turns.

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
    p.argv = {BARE_WEBKIT_PATH, scenario == "bench-load" ? "load" : scenario == "bench-files" ? "files" : "roundtrip"};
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

// The two programs run in turns, so that a change in the machine's load
// weighs on both alike; `ratio` is the middle of the per-turn ratios
// host / bare. Each benchmark iteration is one turn.
struct Turns {
  std::vector<double> bare, host, ratio;
  void add(double b, double h) {
    bare.push_back(b);
    host.push_back(h);
    ratio.push_back(h / b);
  }
  void report(benchmark::State& state, const char* unit) {
    state.counters[std::string("bare_") + unit] = middle(bare);
    state.counters[std::string("host_") + unit] = middle(host);
    state.counters["ratio"] = middle(ratio);
  }
};

// One run of 10,000 calls after a warm-up in each program per turn: the
// median and the 99th percentile of the calls' round trips.
void RoundTrip(benchmark::State& state) {
  Turns median, p99;
  for (auto _ : state) {
    double m[2], p[2], total = 0;
    for (int host = 0; host < 2; ++host) {
      std::string error;
      auto r = run_until(program(host, "bench-roundtrip"), "bench-roundtrip", &error);
      if (!r) {
        state.SkipWithError(error.c_str());
        return;
      }
      m[host] = r->second.value("median_us", 0.0);
      p[host] = r->second.value("p99_us", 0.0);
      total += r->second.value("total_ms", 0.0);
    }
    median.add(m[0], m[1]);
    p99.add(p[0], p[1]);
    state.SetIterationTime(total / 1000.0);
  }
  median.report(state, "median_us");
  p99.report(state, "p99_us");
  state.counters["p99_ratio"] = state.counters["ratio"];
  state.counters["ratio"] = middle(median.ratio);
}

// From the start of the process to the page's load event.
void StartToLoad(benchmark::State& state) {
  Turns load;
  for (auto _ : state) {
    double ms[2];
    for (int host = 0; host < 2; ++host) {
      std::string error;
      auto r = run_until(program(host, "bench-load"), "load", &error);
      if (!r) {
        state.SkipWithError(error.c_str());
        return;
      }
      ms[host] = r->first;
    }
    load.add(ms[0], ms[1]);
    state.SetIterationTime((ms[0] + ms[1]) / 1000.0);
  }
  load.report(state, "ms");
}

// The file commands: write_file and read_file of 10 MB (MB/s), exists and
// stat round trips (µs), beside the bare channel moving the same bytes and
// answering the same small calls from memory; write_disk: the bare channel
// also writing the bytes to disk as write_file does (temporary file, flush,
// rename), which the host's writes are compared with too.
void Files(benchmark::State& state) {
  std::map<std::string, Turns> turns;
  const char* keys[] = {"write_mbps", "read_mbps", "exists_us", "stat_us"};
  for (auto _ : state) {
    Json data[2];
    for (int host = 0; host < 2; ++host) {
      std::string error;
      auto r = run_until(program(host, "bench-files"), "bench-files", &error);
      if (!r) {
        state.SkipWithError(error.c_str());
        return;
      }
      data[host] = r->second;
    }
    for (const char* key : keys) turns[key].add(data[0].value(key, 0.0), data[1].value(key, 0.0));
    // The host's write_file beside the bare channel doing the same disk work.
    turns["write_disk_mbps"].add(data[0].value("write_disk_mbps", 0.0), data[1].value("write_mbps", 0.0));
    state.SetIterationTime(1);
  }
  state.counters["bare_write_disk_mbps"] = middle(turns["write_disk_mbps"].bare);
  state.counters["write_disk_mbps_ratio"] = middle(turns["write_disk_mbps"].ratio);
  for (const char* key : keys) {
    state.counters[std::string("bare_") + key] = middle(turns[key].bare);
    state.counters[std::string("host_") + key] = middle(turns[key].host);
    state.counters[std::string(key) + "_ratio"] = middle(turns[key].ratio);
  }
}

BENCHMARK(RoundTrip)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StartToLoad)->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Files)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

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
