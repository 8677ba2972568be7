#pragma once

// A static map in which every key has a slot of its own. The table and its
// displacements are made at build time (host/tools/asset-table); the lookup
// here and the generator's search share these functions, so the two cannot
// drift apart.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "context/sip_hash.hpp"

namespace tessle::context {

struct Displacement {
  std::uint32_t d1 = 0;
  std::uint32_t d2 = 0;
  friend bool operator==(const Displacement&, const Displacement&) = default;
};

// The three 32-bit values a key's hash is cut into.
struct KeyHashes {
  std::uint32_t g = 0;
  std::uint32_t f1 = 0;
  std::uint32_t f2 = 0;
};

inline KeyHashes key_hashes(std::string_view key, std::uint64_t hash_key) {
  SipHash128 h = sip_hash_13_128(0, hash_key, key);
  return {static_cast<std::uint32_t>(h.h1 >> 32), static_cast<std::uint32_t>(h.h1), static_cast<std::uint32_t>(h.h2)};
}

inline std::size_t displacement_index(const KeyHashes& h, std::size_t pairs) { return h.g % pairs; }

// The sum and the product wrap at 32 bits before the final modulo.
inline std::size_t displaced_slot(const KeyHashes& h, Displacement d, std::size_t slots) {
  std::uint32_t mixed = d.d2 + h.f1 * d.d1 + h.f2;
  return mixed % slots;
}

// One displacement pair per this many entries, rounded up.
inline constexpr std::size_t kEntriesPerDisplacement = 5;

inline constexpr std::size_t displacement_count(std::size_t entries) {
  return (entries + kEntriesPerDisplacement - 1) / kEntriesPerDisplacement;
}

template <class Value>
struct PerfectHashEntry {
  std::string_view key;
  Value value;
};

template <class Value>
struct PerfectHashMap {
  std::uint64_t hashKey = 0;
  std::span<const Displacement> displacements;
  std::span<const PerfectHashEntry<Value>> entries;

  // The slot a key hashes to; meaningful only for a non-empty map.
  std::size_t slot_of(std::string_view key) const {
    KeyHashes h = key_hashes(key, hashKey);
    return displaced_slot(h, displacements[displacement_index(h, displacements.size())], entries.size());
  }

  // The entry of the key, or null: one hash, one displacement, one byte-wise
  // comparison.
  const PerfectHashEntry<Value>* find(std::string_view key) const {
    if (entries.empty() || displacements.empty()) return nullptr;
    const auto& entry = entries[slot_of(key)];
    return entry.key == key ? &entry : nullptr;
  }
};

}  // namespace tessle::context
