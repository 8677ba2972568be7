#include "context/sip_hash.hpp"

#include <bit>

namespace tessle::context {

namespace {

struct State {
  std::uint64_t v0, v1, v2, v3;

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }
  void rounds(int n) {
    for (int i = 0; i < n; ++i) round();
  }
  std::uint64_t fold() const { return v0 ^ v1 ^ v2 ^ v3; }
};

std::uint64_t load_le(const unsigned char* p, std::size_t n) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < n; ++i) v |= std::uint64_t{p[i]} << (8 * i);
  return v;
}

// Absorbs the message and its length byte; leaves the state before the
// finalisation rounds.
State absorb(std::uint64_t k0, std::uint64_t k1, std::string_view bytes, int c, bool wide) {
  State s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
          k1 ^ 0x7465646279746573ULL};
  if (wide) s.v1 ^= 0xee;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  std::size_t full = n & ~std::size_t{7};
  for (std::size_t i = 0; i < full; i += 8) {
    std::uint64_t m = load_le(p + i, 8);
    s.v3 ^= m;
    s.rounds(c);
    s.v0 ^= m;
  }
  std::uint64_t b = (std::uint64_t{n} << 56) | load_le(p + full, n - full);
  s.v3 ^= b;
  s.rounds(c);
  s.v0 ^= b;
  return s;
}

}  // namespace

SipHash128 sip_hash_128(std::uint64_t k0, std::uint64_t k1, std::string_view bytes, int c, int d) {
  State s = absorb(k0, k1, bytes, c, true);
  s.v2 ^= 0xee;
  s.rounds(d);
  SipHash128 out;
  out.h1 = s.fold();
  s.v1 ^= 0xdd;
  s.rounds(d);
  out.h2 = s.fold();
  return out;
}

std::uint64_t sip_hash_64(std::uint64_t k0, std::uint64_t k1, std::string_view bytes, int c, int d) {
  State s = absorb(k0, k1, bytes, c, false);
  s.v2 ^= 0xff;
  s.rounds(d);
  return s.fold();
}

}  // namespace tessle::context
