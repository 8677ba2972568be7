#include "perfect_hash_builder.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

namespace tessle::asset_table {
namespace {

// The key set of an interface build of the real one's shape: 3,019 keys, most
// of them icon chunks with their maps.
std::vector<std::string> build_shaped_keys() {
  std::vector<std::string> keys = {"/index.html", "/audio/new-incoming-call-ringtone.mp3", "/audio/outgoing-call.mp3",
                                   "/assets/pdf.worker.min-qwK7q_zL.mjs", "/assets/manifest-a1B2c3D4.webmanifest"};
  // An eight-character content tag, as the interface build puts in names.
  auto tag = [](std::size_t i) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(i * 2654435761u));
    return std::string(text);
  };
  for (std::size_t i = 0; i < 1500; ++i) {
    std::string chunk =
        "/assets/" + (i < 27 ? "page" + std::to_string(i) : "Icon" + std::to_string(i)) + "-" + tag(i) + ".js";
    keys.push_back(chunk);
    keys.push_back(chunk + ".map");
  }
  for (std::size_t i = 0; i < 9; ++i)
    keys.push_back("/assets/style" + std::to_string(i) + "-" + tag(5000 + i) + ".css");
  for (const char* image : {"banner-a.webp", "banner-b.webp", "touch-icon.png", "favicon.ico", "map.svg"})
    keys.push_back(std::string("/assets/") + image);
  return keys;
}

context::PerfectHashMap<std::size_t> as_map(const PerfectHashLayout& layout, const std::vector<std::string>& keys,
                                            std::vector<context::PerfectHashEntry<std::size_t>>& storage) {
  storage.clear();
  for (std::size_t k : layout.slot_keys) storage.push_back({keys[k], k});
  return {layout.hash_key, layout.displacements, storage};
}

TEST(PerfectHashBuilder, EveryKeyOfABuildSizedSetLandsInASlotOfItsOwn) {
  auto keys = build_shaped_keys();
  ASSERT_EQ(keys.size(), 3019u);
  auto layout = build_perfect_hash(keys);
  ASSERT_TRUE(layout) << layout.error().message;
  EXPECT_EQ(layout->displacements.size(), 604u);
  ASSERT_EQ(layout->slot_keys.size(), keys.size());
  EXPECT_EQ(std::set<std::size_t>(layout->slot_keys.begin(), layout->slot_keys.end()).size(), keys.size());

  std::vector<context::PerfectHashEntry<std::size_t>> storage;
  auto map = as_map(*layout, keys, storage);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto* entry = map.find(keys[i]);
    ASSERT_NE(entry, nullptr) << keys[i];
    EXPECT_EQ(entry->value, i);
  }
  EXPECT_EQ(map.find("index.html"), nullptr);
  EXPECT_EQ(map.find("/INDEX.HTML"), nullptr);

  // The same keys give the same table.
  auto again = build_perfect_hash(keys);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->hash_key, layout->hash_key);
  EXPECT_EQ(again->displacements, layout->displacements);
}

TEST(PerfectHashBuilder, SmallAndDegenerateKeySets) {
  auto one = build_perfect_hash({"/index.html"});
  ASSERT_TRUE(one);
  ASSERT_EQ(one->displacements.size(), 1u);
  EXPECT_EQ(one->displacements[0], (context::Displacement{0, 0}));
  EXPECT_EQ(one->slot_keys, std::vector<std::size_t>{0});

  auto none = build_perfect_hash({});
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->slot_keys.empty());

  EXPECT_FALSE(build_perfect_hash({"/a", "/b", "/a"}));
}

}  // namespace
}  // namespace tessle::asset_table
