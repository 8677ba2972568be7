#include "context/perfect_hash_map.hpp"

#include <gtest/gtest.h>

#include <array>

namespace tessle::context {
namespace {

constexpr std::uint64_t kBuildHashKey = 0xB33780D1DB3DCB27ULL;

// The interface build of 3,019 assets with 604 displacement pairs: the
// page and the entry chunk select these pairs and land in these slots.
TEST(PerfectHashMap, HashAndSlotArithmeticOfARealBuild) {
  struct Case {
    const char* key;
    std::size_t index;
    Displacement pair;
    std::size_t slot;
  };
  for (const Case& c : {Case{"/index.html", 24, {0, 215}, 841}, Case{"/assets/index-CncOqSmT.js", 503, {0, 44}, 442}}) {
    SCOPED_TRACE(c.key);
    KeyHashes h = key_hashes(c.key, kBuildHashKey);
    EXPECT_EQ(displacement_index(h, 604), c.index);
    EXPECT_EQ(displaced_slot(h, c.pair, 3019), c.slot);
  }
  EXPECT_EQ(displacement_count(3019), 604u);
  EXPECT_EQ(displacement_count(1), 1u);
  EXPECT_EQ(displacement_count(5), 1u);
  EXPECT_EQ(displacement_count(6), 2u);
}

TEST(PerfectHashMap, SumAndProductWrapAtThirtyTwoBits) {
  KeyHashes h{0, 0xFFFF'FFFFu, 0xFFFF'FFFFu};
  // d2 + f1 * d1 + f2 = 2 + (2^32 - 1) * 3 + (2^32 - 1) = 2^34 - 2, which is
  // 2^32 - 2 after wrapping.
  EXPECT_EQ(displaced_slot(h, {3, 2}, 1000), (0xFFFF'FFFFull - 1) % 1000);
}

TEST(PerfectHashMap, OneEntryMapDecidesByTheComparisonAlone) {
  static constexpr std::array<Displacement, 1> kPairs{{{0, 0}}};
  static constexpr std::array<PerfectHashEntry<int>, 1> kEntries{{{"/index.html", 7}}};
  PerfectHashMap<int> map{kBuildHashKey, kPairs, kEntries};
  EXPECT_EQ(map.slot_of("/anything"), 0u);
  ASSERT_NE(map.find("/index.html"), nullptr);
  EXPECT_EQ(map.find("/index.html")->value, 7);
  for (const char* absent : {"index.html", "/INDEX.HTML", "/index.htm", "/index.html/", ""})
    EXPECT_EQ(map.find(absent), nullptr) << absent;

  PerfectHashMap<int> empty{kBuildHashKey, {}, {}};
  EXPECT_EQ(empty.find("/index.html"), nullptr);
}

}  // namespace
}  // namespace tessle::context
