#include "generator.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "context/asset_provider.hpp"
#include "emit.hpp"
#include "table_view.hpp"
#include "test_support/temp_dir.hpp"

namespace tessle::asset_table {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPage =
    "<!doctype html><html><head><title>Tessle Chat</title>"
    "<script type=\"module\" crossorigin src=\"/assets/index-AbCd1234.js\"></script>"
    "<script>window.boot = 1;</script></head><body><div id=\"root\"></div></body></html>";

void write(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string random_bytes(std::size_t n) {
  std::mt19937 rng(7);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng());
  return s;
}

std::string text_of(const std::optional<casement::Bytes>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<absent>";
}

class Generator : public ::testing::Test {
 protected:
  void SetUp() override {
    write(dist() / "index.html", kPage);
    write(dist() / "assets/index-AbCd1234.js", "console.log('entry');\n//# sourceMappingURL=index-AbCd1234.js.map\n");
    write(dist() / "assets/index-AbCd1234.js.map", R"({"version":3,"sources":[],"mappings":""})");
    write(dist() / "assets/pdf.worker-XyZw9876.mjs", "export const x = 1;\n");
    write(dist() / "assets/index-QqQq0000.css", "body { margin: 0 }\n");
    write(dist() / "audio/noise.mp3", random_bytes(4096));
    write(dist() / "assets/empty.txt", "");
    write(dist() / "assets/ünïcode.svg", "<svg/>");
  }

  fs::path dist() const { return dir.path() / "dist"; }
  GeneratorOptions options() const { return {dist(), dir.path() / "cache", 3}; }

  test_support::TempDir dir;
};

TEST_F(Generator, EmbedsEveryFileWithScriptAndPageHashes) {
  auto table = generate_table(options());
  ASSERT_TRUE(table) << table.error().message;
  ASSERT_EQ(table->assets.size(), 8u);
  EXPECT_EQ(table->compressed_now, 8u);

  TableView view(*table);
  context::AssetTableProvider provider(view.table());
  auto files = list_dist(dist());
  ASSERT_TRUE(files);
  for (const auto& [key, path] : *files) {
    std::ifstream in(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text_of(provider.lookupAsset(key)), content) << key;
  }
  EXPECT_EQ(text_of(provider.lookupAsset("/assets/ünïcode.svg")), "<svg/>");

  // A file that does not shrink is stored as a brotli stream all the same.
  auto noise = std::find_if(table->assets.begin(), table->assets.end(),
                            [](const auto& a) { return a.key == "/audio/noise.mp3"; });
  EXPECT_GT(noise->stored.size(), noise->unpacked_size);

  // Hashes for the two scripts only, in stored order.
  std::vector<std::string> scripts;
  for (const auto& a : table->assets)
    if (a.key.ends_with(".js") || a.key.ends_with(".mjs")) scripts.push_back(csp_hash_source(a.digest));
  EXPECT_EQ(table->script_hashes, scripts);
  ASSERT_EQ(scripts.size(), 2u);

  auto page = provider.cspHashesFor("/index.html");
  ASSERT_EQ(page.size(), 4u);
  EXPECT_EQ(page[2].text, "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
  std::string_view boot = "window.boot = 1;";
  EXPECT_EQ(page[3].text, csp_hash_source(sha256({reinterpret_cast<const std::uint8_t*>(boot.data()), boot.size()})));
}

TEST_F(Generator, UnchangedFilesAreNotCompressedAgain) {
  ASSERT_TRUE(generate_table(options()));
  auto warm = generate_table(options());
  ASSERT_TRUE(warm);
  EXPECT_EQ(warm->compressed_now, 0u);

  write(dist() / "assets/index-AbCd1234.js", "console.log('changed');\n");
  fs::remove(dist() / "audio/noise.mp3");
  auto changed = generate_table(options());
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->compressed_now, 1u);
  // Entries of files that are gone, or changed, are dropped from the cache.
  std::size_t cached = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir.path() / "cache")) cached += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(cached, changed->assets.size());

  // Without a cache every file is compressed.
  auto uncached = generate_table({dist(), {}, 2});
  ASSERT_TRUE(uncached);
  EXPECT_EQ(uncached->compressed_now, uncached->assets.size());
  EXPECT_EQ(asset_blob(*uncached), asset_blob(*changed));
}

TEST_F(Generator, OutputsAreRewrittenOnlyWhenTheyChange) {
  auto out = dir.path() / "out";
  auto table = generate_table(options());
  ASSERT_TRUE(table);
  auto first = write_table(*table, out);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->changed, 4u);
  auto second = write_table(*table, out);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->changed, 0u);

  std::ifstream in(out / "embedded_assets.S");
  std::string assembly((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(assembly.find(".incbin \"" + fs::absolute(out / "embedded_assets.bin").generic_string() + "\""),
            std::string::npos);
  EXPECT_EQ(fs::file_size(out / "embedded_assets.bin"), asset_blob(*table).size());
}

TEST_F(Generator, FailsForAMissingOrEmptyFolder) {
  EXPECT_FALSE(generate_table({dir.path() / "nowhere", {}, 1}));
  fs::create_directories(dir.path() / "empty");
  EXPECT_FALSE(generate_table({dir.path() / "empty", {}, 1}));
}

}  // namespace
}  // namespace tessle::asset_table
