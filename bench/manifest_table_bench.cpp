// Building the permission catalogue of the 21 modules, as the start-up thread
// does: time per build and heap allocations per build.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "context/manifests.hpp"

namespace {
// The benchmark runs on one thread; a plain counter keeps the count from
// weighing on the timing.
std::size_t g_allocations = 0;
}  // namespace

// Every allocation of the process is counted.
void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++g_allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

void BM_BuildManifestTable(benchmark::State& state) {
  std::size_t allocations = 0;
  for (auto _ : state) {
    const std::size_t before = g_allocations;
    auto table = tessle::context::make_manifest_table();
    allocations = g_allocations - before;
    benchmark::DoNotOptimize(table);
    state.PauseTiming();
    { auto discard = std::move(table); }
    state.ResumeTiming();
  }
  state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_BuildManifestTable)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

// The same with the table freed inside the timing, as the process pays it.
void BM_BuildAndFreeManifestTable(benchmark::State& state) {
  for (auto _ : state) {
    auto table = tessle::context::make_manifest_table();
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(BM_BuildAndFreeManifestTable)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

// At start-up nothing has been freed before the table is built: every block
// comes fresh from the heap. Keeping each table to the end of the run gives
// that state (with glibc, blocks freed in between are merged again when the
// next large block is asked for, which the steady-state runs above pay).
void BM_BuildManifestTableOnFreshHeap(benchmark::State& state) {
  std::vector<casement::acl::ManifestTable> kept;
  kept.reserve(static_cast<std::size_t>(state.max_iterations));
  for (auto _ : state) kept.push_back(tessle::context::make_manifest_table());
}
BENCHMARK(BM_BuildManifestTableOnFreshHeap)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
