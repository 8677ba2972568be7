#include "context/sip_hash.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tessle::context {
namespace {

// The reference key 00 01 .. 0f and messages 00 01 .. (n-1).
constexpr std::uint64_t kK0 = 0x0706050403020100ULL;
constexpr std::uint64_t kK1 = 0x0f0e0d0c0b0a0908ULL;

std::string counting(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(i);
  return s;
}

TEST(SipHash, MatchesThePublishedTwoFourVectors) {
  EXPECT_EQ(sip_hash_64(kK0, kK1, "", 2, 4), 0x726fdb47dd0e0e31ULL);
  EXPECT_EQ(sip_hash_64(kK0, kK1, counting(15), 2, 4), 0xa129ca6149be45e5ULL);
  // 128-bit, empty message: a3 81 7f 04 ba 25 a8 e6 6d f6 72 14 c7 55 02 93.
  EXPECT_EQ(sip_hash_128(kK0, kK1, "", 2, 4), (SipHash128{0xe6a825ba047f81a3ULL, 0x930255c71472f66dULL}));
}

// One compression and three finalisation rounds, as the asset tables use
// them. The 64-bit values are Python's hash of these bytes objects under
// PYTHONHASHSEED=0 (SipHash-1-3 with both key words 0). The 128-bit form
// differs only in the constants that the 2-4 vectors above pin down; the
// perfect-hash test checks it against the slots of a real build.
TEST(SipHash, OneThreeRoundsAtMessageLengthsAroundTheWordSize) {
  EXPECT_EQ(sip_hash_64(0, 0, "abc", 1, 3), 0xc03bc3a0042630f2ULL);
  EXPECT_EQ(sip_hash_64(0, 0, "abcdefgh", 1, 3), 0x3f7b849c0b8e35eaULL);
  EXPECT_EQ(sip_hash_64(0, 0, "0123456789abcdefXYZ", 1, 3), 0x283e7687cd67183bULL);
}

}  // namespace
}  // namespace tessle::context
