#include <gtest/gtest.h>

#include <map>

#include "casement/app.hpp"
#include "core/asset_protocol.hpp"

namespace {

using casement::AssetResponse;

class Assets final : public casement::AssetProvider {
 public:
  std::map<std::string, std::string, std::less<>> files;
  void setUp() override {}
  std::optional<std::vector<std::uint8_t>> lookupAsset(std::string_view key) const override {
    auto it = files.find(key);
    if (it == files.end()) return std::nullopt;
    return std::vector<std::uint8_t>(it->second.begin(), it->second.end());
  }
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> listAssets() const override { return {}; }
  std::vector<casement::CspHashSource> cspHashesFor(std::string_view page) const override {
    std::vector<casement::CspHashSource> out{{casement::CspHashSource::Kind::Script, "'sha256-script'"}};
    if (page == "/index.html") out.push_back({casement::CspHashSource::Kind::Script, "'sha256-page'"});
    return out;
  }
};

class AssetProtocol : public ::testing::Test {
 protected:
  void SetUp() override {
    auto assets = std::make_shared<Assets>();
    assets->files = {{"/index.html", "<page>"}, {"/assets/a b.js", "js"}, {"/assets/\xC3\xA9.css", "css"}};
    context.assetProvider = assets;
    context.config.security.csp = "default-src 'self'; script-src 'self' https://cdn.example;";
    context.config.security.headers.crossOriginEmbedderPolicy = "require-corp";
    context.config.security.headers.crossOriginOpenerPolicy = "same-origin";
  }
  AssetResponse serve(std::string_view path) { return casement::detail::serve_asset(context, path); }
  static std::string body(const AssetResponse& r) { return std::string(r.body.begin(), r.body.end()); }
  static std::optional<std::string> header(const AssetResponse& r, std::string_view name) {
    for (const auto& [n, v] : r.headers)
      if (n == name) return v;
    return std::nullopt;
  }
  casement::Context context;
};

TEST_F(AssetProtocol, APageGetsItsPolicyWithTheHashesAndTheTwoHeaders) {
  auto page = serve("/index.html");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.mime_type, "text/html");
  EXPECT_EQ(body(page), "<page>");
  EXPECT_EQ(header(page, "Content-Security-Policy"),
            "default-src 'self'; script-src 'self' https://cdn.example 'sha256-script' 'sha256-page';");
  EXPECT_EQ(header(page, "Cross-Origin-Embedder-Policy"), "require-corp");
  EXPECT_EQ(header(page, "Cross-Origin-Opener-Policy"), "same-origin");
  // Other assets carry the two headers, not the policy.
  auto script = serve("/assets/a%20b.js");
  EXPECT_EQ(script.mime_type, "text/javascript");
  EXPECT_EQ(body(script), "js");
  EXPECT_FALSE(header(script, "Content-Security-Policy"));
  EXPECT_EQ(header(script, "Cross-Origin-Embedder-Policy"), "require-corp");
}

TEST_F(AssetProtocol, PathsAreDecodedAndAPathThatIsNoKeyGetsThePage) {
  const std::pair<std::string, std::string> cases[] = {
      {"/", "<page>"},
      {"/index.html?v=1#top", "<page>"},
      {"/assets/%C3%A9.css", "css"},
      {"/chat/42", "<page>"},
      {"/INDEX.HTML", "<page>"},
      {"/assets/a%2", "<page>"},  // a broken escape names no key
  };
  for (const auto& [path, expected] : cases) {
    auto r = serve(path);
    EXPECT_EQ(r.status, 200) << path;
    EXPECT_EQ(body(r), expected) << path;
  }
  EXPECT_EQ(serve("/chat/42").mime_type, "text/html");
  context.assetProvider.reset();
  EXPECT_EQ(serve("/index.html").status, 404);
}

}  // namespace
