#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace casement {

struct CspHashSource {
  enum class Kind { Script, Style } kind = Kind::Script;
  std::string_view text;  // "'sha256-…'", static data
  friend bool operator==(const CspHashSource&, const CspHashSource&) = default;
};

struct RgbaImage {
  std::span<const std::uint8_t> rgba;  // width*height*4, rows from the top, straight alpha
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// What the shell serves its local origin from. Implementations hold
// immutable data; every operation may be called from any thread.
class AssetProvider {
 public:
  virtual ~AssetProvider() = default;
  virtual void setUp() = 0;
  // The unpacked bytes of the asset, or nothing.
  virtual std::optional<std::vector<std::uint8_t>> lookupAsset(std::string_view key) const = 0;
  // Every (key, stored bytes) pair, in slot order, referring to static data.
  virtual std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> listAssets() const = 0;
  // Hash sources that belong in the script directive of the page's policy.
  virtual std::vector<CspHashSource> cspHashesFor(std::string_view page_key) const = 0;
};

}  // namespace casement
