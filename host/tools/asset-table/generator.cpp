#include "generator.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace tessle::asset_table {

namespace fs = std::filesystem;

namespace {

struct Job {
  std::string key;
  fs::path path;
  std::uintmax_t size = 0;
};

struct Processed {
  StoredAsset asset;
  std::optional<std::string> script_hash;
  std::optional<std::vector<std::string>> page_hashes;
  bool compressed_now = false;
};

casement::Result<Processed> process(const Job& job, const CompressionCache& cache) {
  auto bytes = read_file(job.path);
  if (!bytes) return std::unexpected(bytes.error());
  Processed out;
  out.asset.key = job.key;
  out.asset.unpacked_size = bytes->size();
  out.asset.digest = sha256(*bytes);
  if (is_script_key(job.key)) out.script_hash = csp_hash_source(out.asset.digest);
  if (is_page_key(job.key)) {
    std::string_view html(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    out.page_hashes.emplace();
    for (auto text : script_element_texts(html)) {
      auto span = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
      out.page_hashes->push_back(csp_hash_source(sha256(span)));
    }
  }
  auto hex = to_hex(out.asset.digest);
  if (auto cached = cache.load(hex)) {
    out.asset.stored = std::move(*cached);
  } else {
    out.asset.stored = compress_brotli(*bytes);
    cache.store(hex, out.asset.stored);
    out.compressed_now = true;
  }
  return out;
}

// Runs every job on `threads` workers, largest file first so that the long
// compressions start early and the small ones fill the gaps.
casement::Result<std::vector<Processed>> process_all(std::vector<Job> jobs, const CompressionCache& cache,
                                                     unsigned threads) {
  std::vector<std::size_t> order(jobs.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return jobs[a].size > jobs[b].size; });

  std::vector<std::optional<Processed>> results(jobs.size());
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex error_mutex;
  casement::Error first_error;
  auto worker = [&] {
    for (;;) {
      std::size_t n = next.fetch_add(1);
      if (n >= order.size() || failed.load()) return;
      auto result = process(jobs[order[n]], cache);
      if (!result) {
        std::lock_guard lock(error_mutex);
        if (!failed.exchange(true)) first_error = result.error();
        return;
      }
      results[order[n]] = std::move(*result);
    }
  };
  threads = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(jobs.size())));
  std::vector<std::jthread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  pool.clear();  // joins
  if (failed) return std::unexpected(first_error);

  std::vector<Processed> out;
  out.reserve(results.size());
  for (auto& r : results) out.push_back(std::move(*r));
  return out;
}

}  // namespace

casement::Result<std::vector<std::pair<std::string, fs::path>>> list_dist(const fs::path& dist) {
  std::error_code ec;
  if (!fs::is_directory(dist, ec)) return casement::fail("not a folder: " + dist.string());
  std::vector<std::pair<std::string, fs::path>> files;
  for (auto it = fs::recursive_directory_iterator(dist, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    auto relative = it->path().lexically_relative(dist).generic_u8string();
    std::string key(1, '/');
    key.append(relative.begin(), relative.end());
    files.emplace_back(std::move(key), it->path());
  }
  if (ec) return casement::fail("cannot list " + dist.string() + ": " + ec.message());
  std::sort(files.begin(), files.end());
  return files;
}

casement::Result<GeneratedTable> generate_table(const GeneratorOptions& options) {
  auto files = list_dist(options.dist);
  if (!files) return std::unexpected(files.error());
  if (files->empty()) return casement::fail("no files in " + options.dist.string());

  std::vector<Job> jobs;
  std::vector<std::string> keys;
  for (auto& [key, path] : *files) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    jobs.push_back({key, path, ec ? 0 : size});
    keys.push_back(key);
  }

  CompressionCache cache(options.cache);
  unsigned threads = options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
  auto processed = process_all(std::move(jobs), cache, threads);
  if (!processed) return std::unexpected(processed.error());

  GeneratedTable table;
  auto layout = build_perfect_hash(keys);
  if (!layout) return std::unexpected(layout.error());
  table.assets_layout = std::move(*layout);

  std::set<std::string> used;
  std::vector<std::string> page_keys;
  std::vector<std::vector<std::string>> page_sources;
  for (std::size_t key_index : table.assets_layout.slot_keys) {
    auto& p = (*processed)[key_index];
    used.insert(to_hex(p.asset.digest));
    if (p.compressed_now) ++table.compressed_now;
    if (p.script_hash) table.script_hashes.push_back(std::move(*p.script_hash));
    if (p.page_hashes) {
      page_keys.push_back(p.asset.key);
      page_sources.push_back(std::move(*p.page_hashes));
    }
    table.assets.push_back(std::move(p.asset));
  }
  cache.prune(used);

  auto pages = build_perfect_hash(page_keys);
  if (!pages) return std::unexpected(pages.error());
  table.pages_layout = std::move(*pages);
  for (std::size_t key_index : table.pages_layout.slot_keys)
    table.pages.push_back({page_keys[key_index], std::move(page_sources[key_index])});
  return table;
}

}  // namespace tessle::asset_table
