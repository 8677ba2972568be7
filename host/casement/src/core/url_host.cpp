#include "core/url_host.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "core/text.hpp"
#include "platform/idna.hpp"

namespace casement::detail {

namespace {

// Code points a host may not hold; a domain may further hold no control, no
// "%" and no DEL (checked after percent-decoding, so "%40" is an "@" too).
bool forbidden_in_host(unsigned char c) {
  switch (c) {
    case 0: case '\t': case '\n': case '\r': case ' ': case '#': case '/': case ':': case '<': case '>':
    case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}
bool forbidden_in_domain(unsigned char c) { return forbidden_in_host(c) || c < 0x20 || c == '%' || c == 0x7F; }

using Ipv6 = std::array<std::uint16_t, 8>;

// At most eight pieces of one to four hex digits, one "::" at most, a
// dotted IPv4 address only as the last two pieces. Stops at the first fault,
// so a run of a million colons costs three steps.
std::optional<Ipv6> parse_ipv6(std::string_view s) {
  Ipv6 address{};
  std::size_t piece = 0, i = 0;
  std::optional<std::size_t> compress;
  auto at = [&](std::size_t k) { return k < s.size() ? s[k] : '\0'; };
  if (at(0) == ':') {
    if (at(1) != ':') return std::nullopt;
    i = 2;
    compress = ++piece;
  }
  while (i < s.size()) {
    if (piece == 8) return std::nullopt;
    if (s[i] == ':') {
      if (compress) return std::nullopt;
      ++i;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && hex_value(at(i)) >= 0) {
      value = value * 16 + static_cast<unsigned>(hex_value(s[i]));
      ++i;
      ++length;
    }
    if (at(i) == '.') {
      if (length == 0 || piece > 6) return std::nullopt;
      i -= length;
      int numbers = 0;
      while (i < s.size()) {
        if (numbers > 0) {
          if (s[i] != '.' || numbers == 4) return std::nullopt;
          ++i;
        }
        if (!is_ascii_digit(at(i))) return std::nullopt;
        int part = -1;
        while (is_ascii_digit(at(i))) {
          if (part == 0) return std::nullopt;  // no leading zero
          part = (part < 0 ? 0 : part * 10) + (s[i] - '0');
          if (part > 255) return std::nullopt;
          ++i;
        }
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + part);
        if (++numbers % 2 == 0) ++piece;
      }
      if (numbers != 4) return std::nullopt;
      break;
    }
    if (at(i) == ':') {
      if (++i == s.size()) return std::nullopt;
    } else if (i < s.size()) {
      return std::nullopt;
    }
    address[piece++] = static_cast<std::uint16_t>(value);
  }
  if (compress) {
    std::size_t swaps = piece - *compress;
    for (std::size_t k = 7; k != 0 && swaps > 0; --k, --swaps) std::swap(address[k], address[*compress + swaps - 1]);
  } else if (piece != 8) {
    return std::nullopt;
  }
  return address;
}

std::string serialize_ipv6(const Ipv6& address) {
  // The first longest run of two or more zero pieces is written "::".
  std::size_t best = 8, best_length = 1;
  for (std::size_t k = 0; k < 8;) {
    std::size_t end = k;
    while (end < 8 && address[end] == 0) ++end;
    if (end - k > best_length) {
      best = k;
      best_length = end - k;
    }
    k = end == k ? k + 1 : end;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "[";
  for (std::size_t k = 0; k < 8; ++k) {
    if (k == best) {
      out += k == 0 ? "::" : ":";
      k += best_length - 1;
      continue;
    }
    const unsigned v = address[k];
    bool digits = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned d = (v >> shift) & 15;
      if (d != 0 || digits || shift == 0) {
        out += kHex[d];
        digits = true;
      }
    }
    if (k != 7) out += ':';
  }
  out += ']';
  return out;
}

// One part of an IPv4 address: decimal, "0x" hex or "0" octal. Values past
// 2^32 saturate, which no address accepts anyway.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  unsigned radix = 10;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    radix = 16;
    s.remove_prefix(2);
  } else if (s.size() >= 2 && s[0] == '0') {
    radix = 8;
    s.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (char c : s) {
    const int d = hex_value(c);
    if (d < 0 || static_cast<unsigned>(d) >= radix) return std::nullopt;
    value = std::min<std::uint64_t>(value * radix + static_cast<unsigned>(d), std::uint64_t{1} << 33);
  }
  return value;
}

std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  for (;;) {
    auto dot = s.find('.');
    parts.push_back(s.substr(0, dot));
    if (dot == std::string_view::npos) return parts;
    s.remove_prefix(dot + 1);
  }
}

// A domain whose last label (a final empty one aside) is a number is an
// IPv4 address, "1.2.3.4", "0x7f.1" and "2130706433" alike.
bool ends_in_a_number(const std::vector<std::string_view>& parts) {
  std::string_view last = parts.back();
  if (last.empty() && parts.size() > 1) last = parts[parts.size() - 2];
  if (!last.empty() && std::all_of(last.begin(), last.end(), [](char c) { return is_ascii_digit(c); })) return true;
  return parse_ipv4_number(last).has_value();
}

std::optional<std::string> parse_ipv4(std::vector<std::string_view> parts) {
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (auto part : parts) {
    auto n = parse_ipv4_number(part);
    if (!n) return std::nullopt;
    numbers.push_back(*n);
  }
  for (std::size_t k = 0; k + 1 < numbers.size(); ++k)
    if (numbers[k] > 255) return std::nullopt;
  if (numbers.back() >= std::uint64_t{1} << (8 * (5 - numbers.size()))) return std::nullopt;
  std::uint64_t ipv4 = numbers.back();
  for (std::size_t k = 0; k + 1 < numbers.size(); ++k) ipv4 += numbers[k] << (8 * (3 - k));
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((ipv4 >> shift) & 255);
    if (shift) out += '.';
  }
  return out;
}

bool has_ace_label(const std::vector<std::string_view>& labels) {
  return std::any_of(labels.begin(), labels.end(), is_ace_label);
}

}  // namespace

std::optional<std::string> parse_url_host(std::string_view raw, bool special) {
  if (raw.starts_with('[')) {
    if (raw.size() < 2 || raw.back() != ']') return std::nullopt;
    auto address = parse_ipv6(raw.substr(1, raw.size() - 2));
    if (!address) return std::nullopt;
    return serialize_ipv6(*address);
  }
  if (!special) {
    std::string out;
    for (unsigned char c : raw) {
      if (forbidden_in_host(c)) return std::nullopt;
      if (c < 0x20 || c > 0x7E)
        append_percent_escape(out, c);
      else
        out += static_cast<char>(c);
    }
    return out;
  }
  std::string decoded = percent_decode_lenient(raw);
  const bool ascii = std::all_of(decoded.begin(), decoded.end(), [](unsigned char c) { return c < 0x80; });
  std::string host;
  if (ascii && !has_ace_label(split_dots(decoded))) {
    host = ascii_lower(decoded);
  } else {
    auto mapped = domain_to_ascii(decoded);
    if (!mapped) return std::nullopt;
    host = ascii_lower(*mapped);
  }
  if (host.empty()) return std::nullopt;
  for (unsigned char c : host)
    if (c >= 0x80 || forbidden_in_domain(c)) return std::nullopt;
  auto labels = split_dots(host);
  if (ends_in_a_number(labels)) return parse_ipv4(std::move(labels));
  return host;
}

}  // namespace casement::detail
