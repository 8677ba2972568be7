#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "casement/error.hpp"
#include "context/perfect_hash_map.hpp"

namespace tessle::asset_table {

// Where each key of a set goes: the hash key, one displacement pair per five
// keys, and for every slot the index of its key in the input.
struct PerfectHashLayout {
  std::uint64_t hash_key = 0;
  std::vector<context::Displacement> displacements;
  std::vector<std::size_t> slot_keys;
};

// Hash-and-displace: buckets by g, largest first; each bucket takes the first
// pair (d1, d2), d1 outer and d2 inner, that puts all its keys in free slots.
// A bucket that no pair places starts over with the next hash key, drawn from
// a fixed sequence so that the same keys always give the same table.
// Fails for duplicate keys and when no hash key of the sequence works.
casement::Result<PerfectHashLayout> build_perfect_hash(const std::vector<std::string>& keys);

}  // namespace tessle::asset_table
