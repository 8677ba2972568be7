#include "casement/utf8.hpp"

namespace casement {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the sequence that `lead` starts and the range its second byte
// must fall in; 0 for a byte that cannot start one.
struct Lead {
  int length;
  unsigned char low, high;
};

Lead lead_of(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};  // no surrogates
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};  // nothing past U+10FFFF
  return {0, 0, 0};
}

}  // namespace

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    Lead lead = lead_of(b);
    std::size_t j = i + 1;
    bool whole = lead.length > 0;
    for (int k = 1; whole && k < lead.length; ++k, ++j) {
      if (j >= n) {
        whole = false;
        break;
      }
      auto c = static_cast<unsigned char>(bytes[j]);
      unsigned char low = k == 1 ? lead.low : 0x80, high = k == 1 ? lead.high : 0xBF;
      if (c < low || c > high) whole = false;
      if (!whole) break;
    }
    if (whole) {
      out.append(bytes.substr(i, lead.length));
      i += lead.length;
    } else {
      // The lead byte and the continuation bytes that were still valid form
      // one maximal subpart: one replacement character for all of them.
      out += kReplacement;
      i = lead.length > 0 ? j : i + 1;
    }
  }
  return out;
}

}  // namespace casement
