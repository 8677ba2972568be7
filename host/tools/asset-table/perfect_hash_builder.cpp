#include "perfect_hash_builder.hpp"

#include <algorithm>
#include <numeric>
#include <set>
#include <string_view>

namespace tessle::asset_table {

namespace {

using context::Displacement;
using context::KeyHashes;

constexpr std::uint64_t kSeed = 0x7e55'1e0c'a5e7'ab1eULL;
constexpr int kMaxHashKeys = 64;

std::uint64_t split_mix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Tries one hash key; false when some bucket cannot be placed.
bool try_hash_key(const std::vector<KeyHashes>& hashes, PerfectHashLayout& layout) {
  const std::size_t n = hashes.size();
  const std::size_t pairs = context::displacement_count(n);

  std::vector<std::vector<std::size_t>> buckets(pairs);
  for (std::size_t i = 0; i < n; ++i) buckets[context::displacement_index(hashes[i], pairs)].push_back(i);
  std::vector<std::size_t> order(pairs);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });

  constexpr std::size_t kFree = static_cast<std::size_t>(-1);
  std::vector<std::size_t> owner(n, kFree);
  // Slots taken by the pair under trial, marked with the trial's number so
  // that no clearing is needed between trials.
  std::vector<std::uint64_t> trial_mark(n, 0);
  std::uint64_t trial = 0;
  std::vector<std::size_t> landed;

  layout.displacements.assign(pairs, Displacement{});
  for (std::size_t b : order) {
    const auto& bucket = buckets[b];
    if (bucket.empty()) break;  // sorted: the rest are empty too
    bool placed = false;
    for (std::uint64_t d1 = 0; d1 < n && !placed; ++d1) {
      for (std::uint64_t d2 = 0; d2 < n && !placed; ++d2) {
        Displacement d{static_cast<std::uint32_t>(d1), static_cast<std::uint32_t>(d2)};
        ++trial;
        landed.clear();
        bool fits = true;
        for (std::size_t key : bucket) {
          std::size_t slot = context::displaced_slot(hashes[key], d, n);
          if (owner[slot] != kFree || trial_mark[slot] == trial) {
            fits = false;
            break;
          }
          trial_mark[slot] = trial;
          landed.push_back(slot);
        }
        if (!fits) continue;
        for (std::size_t i = 0; i < bucket.size(); ++i) owner[landed[i]] = bucket[i];
        layout.displacements[b] = d;
        placed = true;
      }
    }
    if (!placed) return false;
  }
  layout.slot_keys = std::move(owner);
  return true;
}

}  // namespace

casement::Result<PerfectHashLayout> build_perfect_hash(const std::vector<std::string>& keys) {
  std::set<std::string_view> distinct(keys.begin(), keys.end());
  if (distinct.size() != keys.size()) return casement::fail("duplicate keys");

  PerfectHashLayout layout;
  if (keys.empty()) return layout;
  std::uint64_t state = kSeed;
  std::vector<KeyHashes> hashes(keys.size());
  for (int attempt = 0; attempt < kMaxHashKeys; ++attempt) {
    layout.hash_key = split_mix(state);
    for (std::size_t i = 0; i < keys.size(); ++i) hashes[i] = context::key_hashes(keys[i], layout.hash_key);
    if (try_hash_key(hashes, layout)) return layout;
  }
  return casement::fail("no hash key places every key in a slot of its own");
}

}  // namespace tessle::asset_table
