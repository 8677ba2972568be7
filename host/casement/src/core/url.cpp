#include "casement/url.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

#include "core/text.hpp"
#include "core/url_host.hpp"

namespace casement {

namespace {

using detail::ascii_lower;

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

// Bytes that a user name or password carries percent-encoded, so that the
// printed authority splits where the parsed one did.
bool encode_in_userinfo(unsigned char c) {
  if (c < 0x21 || c > 0x7E) return true;
  switch (c) {
    case '"': case '#': case '/': case ':': case ';': case '<': case '=': case '>': case '?': case '@':
    case '[': case '\\': case ']': case '^': case '`': case '{': case '|': case '}':
      return true;
    default:
      return false;
  }
}

template <class Encode>
void append_encoded(std::string& out, std::string_view text, Encode&& encode) {
  for (unsigned char c : text) {
    if (encode(c))
      detail::append_percent_escape(out, c);
    else
      out += static_cast<char>(c);
  }
}

std::string encode_userinfo(std::string_view text) {
  std::string out;
  append_encoded(out, text, encode_in_userinfo);
  return out;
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
  std::string result;
  result.reserve(path.size() + 1);
  for (auto seg : out) {
    result += '/';
    append_encoded(result, seg, encode_in_path);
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
      // A file URL names no user; "u@" needs a host after it.
      if (url.scheme == "file" || at + 1 == authority.size()) return std::nullopt;
      auto userinfo = authority.substr(0, at);
      authority = authority.substr(at + 1);
      auto pc = userinfo.find(':');
      url.username = encode_userinfo(userinfo.substr(0, pc));
      if (pc != std::string_view::npos) url.password = encode_userinfo(userinfo.substr(pc + 1));
    }
    std::string_view host = authority;
    std::string_view port;
    if (host.starts_with('[')) {
      auto close = host.find(']');
      if (close == std::string_view::npos) return std::nullopt;
      auto after = host.substr(close + 1);
      host = host.substr(0, close + 1);
      if (!after.empty()) {
        if (after.front() != ':' || url.scheme == "file") return std::nullopt;
        port = after.substr(1);
      }
    } else if (auto pc = host.find(':'); pc != std::string_view::npos) {
      // A port needs a host before it, and a file URL has none.
      if (pc == 0 || url.scheme == "file") return std::nullopt;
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
      auto parsed = detail::parse_url_host(host, special);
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
  } else if (path.starts_with("//")) {
    // Else the path's empty first segment would read back as an authority.
    s += "/.";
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
