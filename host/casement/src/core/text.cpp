#include "core/text.hpp"

#include "casement/utf8.hpp"

namespace casement {

namespace detail {

namespace {

// Length of the sequence that `lead` starts and the range its second byte
// must fall in (the later ones are 0x80..0xBF); 0 for a byte that cannot
// start one.
struct Lead {
  std::size_t length;
  unsigned char low, high;
};

Lead lead_of(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};  // no overlong forms
  if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};  // no surrogates
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};  // nothing past U+10FFFF
  return {0, 0, 0};
}

// Decodes the escapes of `s` into `out`. A broken one is kept as written when
// `keep_broken`, else decoding stops there and fails.
bool decode_escapes(std::string_view s, bool keep_broken, std::string& out) {
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    const bool room = s.size() - i >= 3;
    const int hi = room ? hex_value(s[i + 1]) : -1, lo = room ? hex_value(s[i + 2]) : -1;
    if (hi >= 0 && lo >= 0) {
      out += static_cast<char>(hi << 4 | lo);
      i += 2;
    } else if (keep_broken) {
      out += s[i];
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

Utf8Step decode_utf8(std::string_view s, std::size_t pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) return {b0, 1, true};
  const Lead lead = lead_of(b0);
  if (lead.length == 0) return {0, 1, false};
  char32_t c = b0 & (0xFF >> (lead.length + 1));
  for (std::size_t k = 1; k < lead.length; ++k) {
    if (pos + k >= s.size()) return {0, k, false};
    const auto b = static_cast<unsigned char>(s[pos + k]);
    if (b < (k == 1 ? lead.low : 0x80) || b > (k == 1 ? lead.high : 0xBF)) return {0, k, false};
    c = c << 6 | (b & 0x3F);
  }
  return {c, lead.length, true};
}

bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const Utf8Step step = decode_utf8(s, i);
    if (!step.valid) return false;
    i += step.length;
  }
  return true;
}

std::optional<std::string> percent_decode(std::string_view s) {
  std::string out;
  if (!decode_escapes(s, false, out) || !valid_utf8(out)) return std::nullopt;
  return out;
}

std::string percent_decode_lenient(std::string_view s) {
  std::string out;
  decode_escapes(s, true, out);
  return out;
}

void append_percent_escape(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

}  // namespace detail

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string markup_escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string utf8_lossy(std::string_view bytes) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const detail::Utf8Step step = detail::decode_utf8(bytes, i);
    if (step.valid)
      out.append(bytes.substr(i, step.length));
    else
      out += kReplacement;
    i += step.length;
  }
  return out;
}

}  // namespace casement
