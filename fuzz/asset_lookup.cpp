// The asset lookup on damaged stored streams. The first byte chooses: even,
// the rest is a stored stream of its own; odd, the second byte picks an
// embedded asset and each further 3 bytes (offset high, offset low, mask)
// flip bits of a copy of its stored stream; a last lone byte cuts it short. Either way the decoder must
// refuse or unpack, never read or write outside its buffers.

#include <cstdint>
#include <vector>

#include "context/asset_provider.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const tessle::context::AssetTableProvider provider(tessle::context::embedded_asset_table());
  static const auto assets = provider.listAssets();
  if (size < 1) return 0;
  if ((data[0] & 1) == 0) {
    (void)tessle::context::unpack_brotli({data + 1, size - 1});
    return 0;
  }
  if (size < 2 || assets.empty()) return 0;
  const auto& [key, stored] = assets[data[1] % assets.size()];
  std::vector<std::uint8_t> copy(stored.begin(), stored.end());
  if (copy.empty()) return 0;
  std::size_t i = 2;
  for (; i + 3 <= size; i += 3) {
    std::size_t at = ((std::size_t(data[i]) << 8) | data[i + 1]) % copy.size();
    copy[at] ^= data[i + 2];
  }
  // A byte left over cuts the stream short, to that many 256ths.
  if (i < size) copy.resize(copy.size() * data[i] / 256);
  auto unpacked = tessle::context::unpack_brotli(copy);
  // Unchanged bytes unpack as the lookup does.
  if (copy == std::vector<std::uint8_t>(stored.begin(), stored.end()) && unpacked != provider.lookupAsset(key))
    __builtin_trap();
  return 0;
}
