// The permission check of a page call and the scope matching of the plugins
// that take a target, over window main's real capability.
//
//   cmake --preset bench && cmake --build --preset bench
//   build/bench/bench/permission_check_bench

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "casement/acl/capability_authority.hpp"
#include "casement/acl/scope.hpp"
#include "context/app_context.hpp"

namespace {

namespace fs = std::filesystem;
using casement::acl::CallSite;
using casement::acl::CapabilityAuthority;

const casement::Context& context() {
  static const casement::Context built = [] {
    auto c = tessle::context::build_context(casement::custom_scheme_origins());
    if (!c) std::abort();
    return std::move(*c);
  }();
  return built;
}

const CapabilityAuthority& authority() {
  return dynamic_cast<const CapabilityAuthority&>(*context().permissionAuthority);
}

const casement::Origin kLocal = casement::Origin::local("http://casement.localhost/index.html");

void call_check(benchmark::State& state, const char* key) {
  const auto& a = authority();
  const CallSite site{"main", "main", kLocal};
  for (auto _ : state) {
    auto result = a.resolve(key, site);
    benchmark::DoNotOptimize(result);
  }
}

void BM_CallCheckGranted(benchmark::State& state) { call_check(state, "plugin:window|show"); }
void BM_CallCheckGrantedWithScopes(benchmark::State& state) { call_check(state, "plugin:fs|read_file"); }
void BM_CallCheckRefused(benchmark::State& state) { call_check(state, "plugin:window|minimize"); }

void url_match(benchmark::State& state, const char* url) {
  const auto scopes = *authority().resolve("plugin:opener|open_url", CallSite{"main", "main", kLocal});
  for (auto _ : state) {
    bool ok = casement::acl::scope_allows_url(scopes, url);
    if (!ok) state.SkipWithError("refused");
    benchmark::DoNotOptimize(ok);
  }
}

void BM_OpenUrlMatchWebLink(benchmark::State& state) {
  url_match(state, "https://docs.example.com/guide/install?lang=en#top");
}
void BM_OpenUrlMatchMailLink(benchmark::State& state) { url_match(state, "mailto:ann@example.com"); }

void BM_PathMatchAttachment(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("tessle-bench-" + std::to_string(::getpid()));
  const fs::path cache = root / "cache" / context().config.identifier;
  const fs::path file = cache / "ChatMedia" / "chat-1" / "2025" / "photo.jpg";
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "x";
  casement::acl::PathVariables vars;
  for (const char* v : {"$HOME", "$DOWNLOAD", "$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPLOG"})
    vars.set(v, root / (v + 1));
  vars.set("$APPCACHE", cache);
  const auto scopes = *authority().resolve("plugin:fs|read_file", CallSite{"main", "main", kLocal});
  for (auto _ : state) {
    auto resolved = casement::acl::scoped_path(scopes, file, vars);
    if (!resolved) state.SkipWithError("refused");
    benchmark::DoNotOptimize(resolved);
  }
  fs::remove_all(root);
}

constexpr int kRepetitions = 10;

}  // namespace

BENCHMARK(BM_CallCheckGranted)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_CallCheckGrantedWithScopes)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_CallCheckRefused)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenUrlMatchWebLink)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenUrlMatchMailLink)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_PathMatchAttachment)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
