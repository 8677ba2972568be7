#include <gtest/gtest.h>

#include <set>

#include "context/asset_provider.hpp"
#include "context/window_icon.hpp"
#include "test_support/source_files.hpp"
#include "script_hashes.hpp"
#include "window_icon_image.hpp"

// What the generator put into this build's context, checked against its
// inputs with the generator's own readers (which exist on the build machine
// only).
namespace tessle::context {
namespace {

using test_support::file_bytes;
using test_support::source_file;

class EmbeddedAssets : public ::testing::Test {
 protected:
  AssetTableProvider provider{embedded_asset_table()};
  const AssetTable& table = provider.table();
};

TEST_F(EmbeddedAssets, EveryScriptHasItsOwnHashAndNothingElseHasOne) {
  std::set<std::string_view> hashes;
  for (const auto& h : table.scriptHashes) {
    EXPECT_EQ(h.kind, casement::CspHashSource::Kind::Script);
    EXPECT_EQ(h.text.size(), 53u);
    hashes.insert(h.text);
  }
  EXPECT_EQ(hashes.size(), table.scriptHashes.size()) << "two scripts share a hash";

  std::size_t scripts = 0;
  for (const auto& entry : table.assets.entries) {
    if (!asset_table::is_script_key(entry.key)) continue;
    ++scripts;
    auto bytes = unpack_brotli(entry.value);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(hashes.contains(asset_table::csp_hash_source(asset_table::sha256(*bytes)))) << entry.key;
  }
  EXPECT_EQ(scripts, table.scriptHashes.size());
}

// The window icon is the icon group's 256 x 256 image, which is also the
// bundle's 256 x 256 file, unpacked: rows from the top, straight alpha.
TEST(WindowIcon, EqualsTheIconGroupsLargeImage) {
  auto large = asset_table::ico_large_image(file_bytes(source_file("icons/icon.ico")));
  ASSERT_TRUE(large) << large.error().message;
  EXPECT_EQ(*large, file_bytes(source_file("icons/256x256.png")));
  auto decoded = asset_table::decode_png(*large);
  ASSERT_TRUE(decoded);

  auto icon = default_window_icon();
  ASSERT_EQ(decoded->rgba.size(), icon.rgba.size());
  EXPECT_TRUE(std::equal(icon.rgba.begin(), icon.rgba.end(), decoded->rgba.begin()));
  // The mark leaves the corners clear and fills the middle with opaque pixels.
  EXPECT_EQ(icon.rgba[3], 0) << "top-left pixel";
  EXPECT_EQ(icon.rgba[(128 * 256 + 40) * 4 + 3], 255);
}

}  // namespace
}  // namespace tessle::context
