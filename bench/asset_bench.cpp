// Benchmarks of the embedded assets, on a synthetic interface build of the
// real one's shape (see synthetic_build.hpp).
//
//   asset_bench [benchmark flags] [WORK_DIR]
//
// WORK_DIR (default ./asset-bench) receives the synthetic build, the
// generator's cache and its output. Before measuring, every key of the build
// is checked to land in a slot of its own and to unpack to its file.

#include <benchmark/benchmark.h>
#include <brotli/decode.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>

#include "context/asset_provider.hpp"
#include "emit.hpp"
#include "generator.hpp"
#include "synthetic_build.hpp"
#include "table_view.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tessle;

// The benchmarks' machine target: the generator is judged on 8 cores.
constexpr unsigned kGeneratorThreads = 8;

struct Suite {
  fs::path work;
  bench::SyntheticBuild build;
  asset_table::GeneratedTable table;
  std::unique_ptr<asset_table::TableView> view;
  std::unique_ptr<context::AssetTableProvider> provider;

  fs::path dist() const { return work / "dist"; }
  asset_table::GeneratorOptions options() const { return {dist(), work / "cache", kGeneratorThreads}; }
};

Suite g_suite;

[[noreturn]] void die(const std::string& message) {
  std::fprintf(stderr, "asset_bench: %s\n", message.c_str());
  std::exit(1);
}

void generate(const Suite& s) {
  auto table = asset_table::generate_table(s.options());
  if (!table) die(table.error().message);
  auto written = asset_table::write_table(*table, s.work / "out");
  if (!written) die(written.error().message);
  benchmark::DoNotOptimize(written->changed);
}

const context::PerfectHashEntry<context::StoredBytes>& entry(const std::string& key) {
  const auto* e = g_suite.view->table().assets.find(key);
  if (!e) die("no key " + key);
  return *e;
}

std::size_t unpacked_size(const std::string& key) {
  for (const auto& a : g_suite.table.assets)
    if (a.key == key) return a.unpacked_size;
  die("no key " + key);
}

void lookup_asset(benchmark::State& state, const std::string& key) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto out = g_suite.provider->lookupAsset(key);
    benchmark::DoNotOptimize(out->data());
    bytes += out->size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

// The floor: the same stored bytes decoded in one call into a buffer that is
// already the right size.
void raw_decode(benchmark::State& state, const std::string& key) {
  auto stored = entry(key).value;
  std::vector<std::uint8_t> buffer(unpacked_size(key));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::size_t size = buffer.size();
    if (BrotliDecoderDecompress(stored.size(), stored.data(), &size, buffer.data()) != BROTLI_DECODER_RESULT_SUCCESS)
      die("raw decode failed for " + key);
    benchmark::DoNotOptimize(buffer.data());
    bytes += size;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void csp_hashes_for_page(benchmark::State& state) {
  for (auto _ : state) {
    auto hashes = g_suite.provider->cspHashesFor("/index.html");
    benchmark::DoNotOptimize(hashes.data());
  }
}

void generator_cold(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(g_suite.work / "cache");
    fs::remove_all(g_suite.work / "out");
    state.ResumeTiming();
    generate(g_suite);
  }
}

void generator_warm(benchmark::State& state) {
  generate(g_suite);  // the cache and the outputs are current
  for (auto _ : state) generate(g_suite);
}

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every key is found in a slot of its own and unpacks to its file; every
// script's hash is in the list, and no two scripts share one.
void check(const Suite& s) {
  const auto& table = s.view->table();
  std::set<std::size_t> slots;
  std::size_t stored = 0, unpacked = 0;
  for (const auto& a : s.table.assets) {
    slots.insert(table.assets.slot_of(a.key));
    auto bytes = s.provider->lookupAsset(a.key);
    if (!bytes || std::string(bytes->begin(), bytes->end()) != file_text(s.dist() / a.key.substr(1)))
      die("lookup of " + a.key + " does not give the file");
    stored += a.stored.size();
    unpacked += a.unpacked_size;
  }
  if (slots.size() != s.table.assets.size()) die("two keys share a slot");
  std::set<std::string> hashes(s.table.script_hashes.begin(), s.table.script_hashes.end());
  if (hashes.size() != s.table.script_hashes.size()) die("two scripts share a hash");
  std::size_t scripts = 0;
  for (const auto& a : s.table.assets)
    if (asset_table::is_script_key(a.key)) {
      ++scripts;
      if (!hashes.contains(asset_table::csp_hash_source(a.digest))) die("no hash for " + a.key);
    }
  if (scripts != hashes.size()) die("script hashes for assets that are no scripts");
  for (const char* absent : {"index.html", "/INDEX.HTML"})
    if (s.provider->lookupAsset(absent)) die(std::string("found ") + absent);
  std::printf(
      "synthetic build: %zu files, %zu bytes unpacked, %zu stored; %zu script hashes; %zu pairs; "
      "all keys found in slots of their own\n",
      s.table.assets.size(), unpacked, stored, s.table.script_hashes.size(),
      s.table.assets_layout.displacements.size());
  std::printf("entry chunk %s: %zu stored, %zu unpacked; small chunk %s: %zu unpacked\n",
              s.build.entry_chunk_key.c_str(), entry(s.build.entry_chunk_key).value.size(),
              unpacked_size(s.build.entry_chunk_key), s.build.small_chunk_key.c_str(),
              unpacked_size(s.build.small_chunk_key));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  g_suite.work = fs::absolute(argc > 1 ? fs::path(argv[1]) : fs::path("asset-bench"));
  auto build = bench::write_synthetic_build(g_suite.dist());
  if (!build) die(build.error().message);
  g_suite.build = *build;
  auto table = asset_table::generate_table(g_suite.options());
  if (!table) die(table.error().message);
  g_suite.table = std::move(*table);
  g_suite.view = std::make_unique<asset_table::TableView>(g_suite.table);
  g_suite.provider = std::make_unique<context::AssetTableProvider>(g_suite.view->table());
  check(g_suite);

  const std::string page = "/index.html", large = g_suite.build.entry_chunk_key, small = g_suite.build.small_chunk_key;
  benchmark::RegisterBenchmark("lookupAsset/index.html", lookup_asset, page);
  benchmark::RegisterBenchmark("rawDecode/index.html", raw_decode, page);
  benchmark::RegisterBenchmark("lookupAsset/entry_chunk_2MB", lookup_asset, large);
  benchmark::RegisterBenchmark("rawDecode/entry_chunk_2MB", raw_decode, large);
  benchmark::RegisterBenchmark("lookupAsset/small_chunk", lookup_asset, small);
  benchmark::RegisterBenchmark("rawDecode/small_chunk", raw_decode, small);
  benchmark::RegisterBenchmark("cspHashesFor/index.html", csp_hashes_for_page);
  benchmark::RegisterBenchmark("generator/cold_8_threads", generator_cold)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(2)
      ->UseRealTime();
  benchmark::RegisterBenchmark("generator/warm_8_threads", generator_warm)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5)
      ->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
