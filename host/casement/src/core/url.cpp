#include "casement/url.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

#include "core/text.hpp"
#include "platform/idna.hpp"

namespace casement {

namespace {

using detail::ascii_lower;
using detail::hex_value;

bool is_special(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
         scheme == "file";
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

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

// The host as the URL really names it: percent-decoded, then in its ASCII
// (IDNA) form, lower case. Nothing when it is not a valid host.
std::optional<std::string> parse_host(std::string_view raw, bool special) {
  if (raw.starts_with('[')) {
    if (raw.size() < 3 || raw.back() != ']') return std::nullopt;
    for (char c : raw.substr(1, raw.size() - 2))
      if (hex_value(c) < 0 && c != ':' && c != '.') return std::nullopt;
    return ascii_lower(raw);
  }
  if (!special) {
    for (char c : raw)
      if (c != '%' && forbidden_in_host(static_cast<unsigned char>(c))) return std::nullopt;
    return std::string(raw);
  }
  std::string decoded = detail::percent_decode_lenient(raw);
  bool ascii = std::all_of(decoded.begin(), decoded.end(), [](unsigned char c) { return c < 0x80; });
  std::string host;
  if (ascii) {
    host = ascii_lower(decoded);
  } else {
    auto mapped = detail::domain_to_ascii(decoded);
    if (!mapped) return std::nullopt;
    host = ascii_lower(*mapped);
  }
  if (host.empty()) return std::nullopt;
  for (unsigned char c : host)
    if (c >= 0x80 || forbidden_in_domain(c)) return std::nullopt;
  return host;
}

bool is_dot(std::string_view seg) { return seg == "." || ascii_lower(seg) == "%2e"; }
bool is_double_dot(std::string_view seg) {
  if (seg.size() < 2 || seg.size() > 6) return false;
  auto s = ascii_lower(seg);
  return s == ".." || s == ".%2e" || s == "%2e." || s == "%2e%2e";
}

// Bytes that a path of a special URL carries percent-encoded.
bool encode_in_path(unsigned char c) {
  return c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '`' || c == '{' || c == '}';
}

// "." and ".." segments resolved (also when written "%2e"), and the bytes
// that a path may not hold as they stand percent-encoded, as a browser does.
std::string normalize_special_path(std::string_view path) {
  std::vector<std::string_view> out;
  std::string_view rest = path.starts_with('/') ? path.substr(1) : path;
  for (;;) {
    auto slash = rest.find('/');
    std::string_view seg = rest.substr(0, slash);
    const bool last = slash == std::string_view::npos;
    if (is_double_dot(seg)) {
      if (!out.empty()) out.pop_back();
      if (last) out.emplace_back();
    } else if (is_dot(seg)) {
      if (last) out.emplace_back();
    } else {
      out.push_back(seg);
    }
    if (last) break;
    rest = rest.substr(slash + 1);
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string result;
  result.reserve(path.size() + 1);
  for (auto seg : out) {
    result += '/';
    for (unsigned char c : seg) {
      if (encode_in_path(c)) {
        result += '%';
        result += kHex[c >> 4];
        result += kHex[c & 15];
      } else {
        result += static_cast<char>(c);
      }
    }
  }
  if (result.empty()) result.push_back('/');
  return result;
}

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
  // Leading and trailing C0 controls and spaces are not part of a URL.
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  for (char c : text)
    if (c == '\t' || c == '\n' || c == '\r' || c == '\0') return std::nullopt;

  auto colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  auto scheme = text.substr(0, colon);
  if (!detail::is_ascii_alpha(scheme.front())) return std::nullopt;
  for (char c : scheme)
    if (!detail::is_ascii_alnum(c) && c != '+' && c != '-' && c != '.') return std::nullopt;

  Url url;
  url.scheme = ascii_lower(scheme);
  std::string_view rest = text.substr(colon + 1);

  auto hash = rest.find('#');
  if (hash != std::string_view::npos) {
    url.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  auto q = rest.find('?');
  if (q != std::string_view::npos) {
    url.query = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }

  const bool special = is_special(url.scheme);
  std::string normalized;
  if (special) {
    // A backslash is a slash in these schemes, in the authority too.
    normalized.assign(rest);
    std::replace(normalized.begin(), normalized.end(), '\\', '/');
    rest = normalized;
  }
  if (rest.starts_with("//")) {
    url.has_authority = true;
    rest.remove_prefix(2);
    auto end = rest.find('/');
    auto authority = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    // The host follows the last "@": "good.host@evil.host" is on evil.host.
    auto at = authority.rfind('@');
    if (at != std::string_view::npos) {
      auto userinfo = authority.substr(0, at);
      authority = authority.substr(at + 1);
      auto pc = userinfo.find(':');
      url.username = std::string(userinfo.substr(0, pc));
      if (pc != std::string_view::npos) url.password = std::string(userinfo.substr(pc + 1));
    }
    std::string_view host = authority;
    std::string_view port;
    if (host.starts_with('[')) {
      auto close = host.find(']');
      if (close == std::string_view::npos) return std::nullopt;
      auto after = host.substr(close + 1);
      host = host.substr(0, close + 1);
      if (!after.empty()) {
        if (after.front() != ':') return std::nullopt;
        port = after.substr(1);
      }
    } else if (auto pc = host.find(':'); pc != std::string_view::npos) {
      port = host.substr(pc + 1);
      host = host.substr(0, pc);
    }
    if (!port.empty()) {
      unsigned value = 0;
      auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
      if (ec != std::errc() || ptr != port.data() + port.size() || value > 65535) return std::nullopt;
      if (default_port(url.scheme) != value) url.port = static_cast<std::uint16_t>(value);
    }
    if (host.empty()) {
      if (special && url.scheme != "file") return std::nullopt;
    } else {
      auto parsed = parse_host(host, special);
      if (!parsed) return std::nullopt;
      url.host = std::move(*parsed);
    }
  } else if (special && url.scheme != "file") {
    return std::nullopt;
  }
  url.path = special ? normalize_special_path(rest) : std::string(rest);
  return url;
}

std::string Url::to_string() const {
  std::string s = scheme + ":";
  if (has_authority) {
    s += "//";
    if (!username.empty() || !password.empty()) {
      s += username;
      if (!password.empty()) s += ":" + password;
      s += "@";
    }
    s += host;
    if (port) {
      s += ':';
      s += std::to_string(*port);
    }
  }
  s += path;
  if (query) s += "?" + *query;
  if (fragment) s += "#" + *fragment;
  return s;
}

std::string Url::origin() const {
  if (!has_authority || host.empty()) return "null";
  std::string s = scheme + "://" + host;
  if (port) {
    s += ':';
    s += std::to_string(*port);
  }
  return s;
}

}  // namespace casement
