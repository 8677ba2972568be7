#include "context/asset_provider.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "context/app_context.hpp"
#include "context/window_icon.hpp"
#include "test_support/source_files.hpp"

namespace tessle::context {
namespace {

namespace fs = std::filesystem;
using test_support::file_bytes;
using test_support::source_file;

constexpr std::string_view kEmptyTextHash = "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='";


bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

class EmbeddedAssets : public ::testing::Test {
 protected:
  AssetTableProvider provider{embedded_asset_table()};
  const AssetTable& table = provider.table();
};

// The embedded table is the stand-in build under ui/dist: every file is a
// key of its own slot and unpacks to the file's bytes.
TEST_F(EmbeddedAssets, EveryFileOfTheBuildIsFoundInItsOwnSlot) {
  fs::path dist = source_file("ui/dist");
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dist))
    if (e.is_regular_file()) files.insert("/" + e.path().lexically_relative(dist).generic_string());

  ASSERT_EQ(table.assets.entries.size(), files.size());
  EXPECT_EQ(table.assets.displacements.size(), (files.size() + 4) / 5);
  std::set<std::size_t> slots;
  for (const auto& key : files) {
    SCOPED_TRACE(key);
    slots.insert(table.assets.slot_of(key));
    auto bytes = provider.lookupAsset(key);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, file_bytes(dist / key.substr(1)));
  }
  EXPECT_EQ(slots.size(), files.size());
}

TEST_F(EmbeddedAssets, KeysCompareByteForByte) {
  ASSERT_TRUE(provider.lookupAsset("/index.html"));
  for (const char* key : {"index.html", "/INDEX.HTML", "/index.html?x", "/", "", "/assets/"})
    EXPECT_FALSE(provider.lookupAsset(key)) << key;
}

TEST_F(EmbeddedAssets, ListGivesTheStoredStreamsInSlotOrder) {
  auto list = provider.listAssets();
  ASSERT_EQ(list.size(), table.assets.entries.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].first, table.assets.entries[i].key);
    // The same static bytes, not a copy.
    EXPECT_EQ(list[i].second.data(), table.assets.entries[i].value.data());
    EXPECT_EQ(list[i].second.size(), table.assets.entries[i].value.size());
  }
  auto page = std::find_if(list.begin(), list.end(), [](const auto& p) { return p.first == "/index.html"; });
  ASSERT_NE(page, list.end());
  EXPECT_NE(casement::Bytes(page->second.begin(), page->second.end()), file_bytes(source_file("ui/dist/index.html")));
  EXPECT_EQ(unpack_brotli(page->second), file_bytes(source_file("ui/dist/index.html")));
}

TEST_F(EmbeddedAssets, PolicyHashesOfAPageEndWithItsOwnScriptTexts) {
  auto page = provider.cspHashesFor("/index.html");
  ASSERT_EQ(page.size(), table.scriptHashes.size() + 1);
  EXPECT_TRUE(std::equal(table.scriptHashes.begin(), table.scriptHashes.end(), page.begin()));
  // The page's one script element has a source and no text.
  EXPECT_EQ(page.back().text, kEmptyTextHash);

  for (const char* other : {"/assets/index-Dk4Pw9Ma.css", "/INDEX.HTML", "/missing.html"}) {
    auto hashes = provider.cspHashesFor(other);
    EXPECT_TRUE(std::equal(hashes.begin(), hashes.end(), table.scriptHashes.begin(), table.scriptHashes.end()))
        << other;
  }
}

// A stored stream that is damaged gives absent: flipped bytes, a stream cut
// short, bytes after its end, no bytes at all.
TEST_F(EmbeddedAssets, DamagedStreamsGiveAbsent) {
  auto js = std::find_if(table.assets.entries.begin(), table.assets.entries.end(),
                         [](const auto& e) { return ends_with(e.key, ".js"); });
  ASSERT_NE(js, table.assets.entries.end());
  casement::Bytes good(js->value.begin(), js->value.end());
  ASSERT_TRUE(unpack_brotli(good));

  casement::Bytes flipped = good;
  for (std::size_t i = 0; i < flipped.size(); i += 7) flipped[i] ^= 0x5a;
  casement::Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  casement::Bytes trailing = good;
  trailing.push_back(0);

  for (const auto& [name, bytes] : std::vector<std::pair<const char*, casement::Bytes>>{
           {"flipped", flipped}, {"cut", cut}, {"trailing", trailing}, {"empty", {}}}) {
    SCOPED_TRACE(name);
    std::array<PerfectHashEntry<StoredBytes>, 1> entries{{{js->key, bytes}}};
    std::array<Displacement, 1> pairs{{{0, 0}}};
    AssetTable damaged{{0, pairs, entries}, {}, {}};
    EXPECT_FALSE(AssetTableProvider(damaged).lookupAsset(js->key));
  }
}

TEST(AppContext, ClosingFieldsCarryTheAssetsAndTheWindowIcon) {
  auto context = build_context(casement::custom_scheme_origins());
  ASSERT_TRUE(context);
  ASSERT_TRUE(context->assetProvider);
  context->assetProvider->setUp();
  EXPECT_TRUE(context->assetProvider->lookupAsset("/index.html"));
  EXPECT_FALSE(context->applicationIcon);
  EXPECT_FALSE(context->pluginScripts);

  ASSERT_TRUE(context->defaultWindowIcon);
  const auto& icon = *context->defaultWindowIcon;
  EXPECT_EQ(icon.width, 256u);
  EXPECT_EQ(icon.height, 256u);
  EXPECT_EQ(icon.rgba.size(), 262'144u);
  // Referred to, not copied.
  EXPECT_EQ(icon.rgba.data(), default_window_icon().rgba.data());
}

}  // namespace
}  // namespace tessle::context
