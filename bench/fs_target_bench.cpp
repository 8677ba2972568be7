// What the file commands' path check costs: the page's path joined with its
// base directory, its links resolved and matched against the window's 39
// path scope entries, for a path of the attachment cache.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "casement/runtime/mock.hpp"
#include "context/app_context.hpp"
#include "plugins/fs/fs_command.hpp"
#include "plugins/fs/fs_target.hpp"

namespace {

namespace fs = std::filesystem;

void BM_CheckedTarget(benchmark::State& state) {
  auto context = tessle::context::build_context(casement::runtime::mock::origins());
  casement::Invoke call;
  call.window = "main";
  auto scopes = context->permissionAuthority->resolve("plugin:fs|exists",
                                                      casement::acl::CallSite{"main", "main", casement::Origin::local()});
  call.scopes = *scopes;
  casement::plugins::fs::TargetRules rules{casement::acl::PathVariables::for_app(context->config.identifier), {},
                                           context->config.identifier};
  casement::PathConsent consent;
  const casement::plugins::fs::TargetRequest request{"ChatMedia/conv-1/att.bin", "AppCache"};
  for (auto _ : state) benchmark::DoNotOptimize(casement::plugins::fs::checked_target(rules, call, consent, request));
}
BENCHMARK(BM_CheckedTarget)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

namespace {

// The look-ups' own work once the path is checked.
void BM_StatAnswer(benchmark::State& state) {
  const fs::path path = fs::temp_directory_path();
  for (auto _ : state) {
    auto info = casement::plugins::fs::sys::stat(path, true);
    benchmark::DoNotOptimize(casement::plugins::fs::info_json(*info).dump());
  }
}
BENCHMARK(BM_StatAnswer)->Unit(benchmark::kMicrosecond);

void BM_ExistsAnswer(benchmark::State& state) {
  const fs::path path = fs::temp_directory_path();
  for (auto _ : state) benchmark::DoNotOptimize(casement::Json(*casement::plugins::fs::sys::exists(path)).dump());
}
BENCHMARK(BM_ExistsAnswer)->Unit(benchmark::kMicrosecond);

}  // namespace
