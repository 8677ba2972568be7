#pragma once

#include <cstdint>
#include <string_view>

namespace tessle::context {

struct SipHash128 {
  std::uint64_t h1 = 0;
  std::uint64_t h2 = 0;
  friend bool operator==(const SipHash128&, const SipHash128&) = default;
};

// SipHash with `c` compression and `d` finalisation rounds, in its 128-bit
// form. The asset tables use c = 1, d = 3; the other round counts exist so
// that the implementation can be checked against the published 2-4 vectors.
SipHash128 sip_hash_128(std::uint64_t k0, std::uint64_t k1, std::string_view bytes, int c, int d);
std::uint64_t sip_hash_64(std::uint64_t k0, std::uint64_t k1, std::string_view bytes, int c, int d);

inline SipHash128 sip_hash_13_128(std::uint64_t k0, std::uint64_t k1, std::string_view bytes) {
  return sip_hash_128(k0, k1, bytes, 1, 3);
}

}  // namespace tessle::context
