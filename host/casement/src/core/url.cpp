#include "casement/url.hpp"

#include <algorithm>
#include <charconv>

namespace casement {

namespace {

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

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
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
  if (!std::isalpha(static_cast<unsigned char>(scheme.front()))) return std::nullopt;
  for (char c : scheme)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return std::nullopt;

  Url url;
  url.scheme = lower(scheme);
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
    auto at = authority.rfind('@');
    if (at != std::string_view::npos) {
      auto userinfo = authority.substr(0, at);
      authority = authority.substr(at + 1);
      auto pc = userinfo.find(':');
      url.username = std::string(userinfo.substr(0, pc));
      if (pc != std::string_view::npos) url.password = std::string(userinfo.substr(pc + 1));
    }
    std::string_view host = authority;
    if (!host.empty() && host.front() == '[') {
      auto close = host.find(']');
      if (close == std::string_view::npos) return std::nullopt;
      auto after = host.substr(close + 1);
      host = host.substr(0, close + 1);
      if (!after.empty()) {
        if (after.front() != ':') return std::nullopt;
        authority = after;
      } else {
        authority = {};
      }
      url.host = lower(host);
    } else {
      auto pc = host.rfind(':');
      if (pc != std::string_view::npos) {
        authority = host.substr(pc);
        host = host.substr(0, pc);
      } else {
        authority = {};
      }
      url.host = lower(host);
    }
    if (!authority.empty()) {  // ":port"
      auto digits = authority.substr(1);
      if (!digits.empty()) {
        unsigned port = 0;
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        if (ec != std::errc() || ptr != digits.data() + digits.size() || port > 65535) return std::nullopt;
        if (default_port(url.scheme) != port) url.port = static_cast<std::uint16_t>(port);
      }
    }
    for (char c : url.host)
      if (c == ' ' || c == '#' || c == '%' || c == '/' || c == ':' || c == '<' || c == '>' || c == '?' ||
          c == '@' || c == '[' || c == '\\' || c == ']' || c == '^' || c == '|')
        if (!(url.host.front() == '[')) return std::nullopt;
    if (special && url.scheme != "file" && url.host.empty()) return std::nullopt;
  } else if (special && url.scheme != "file") {
    return std::nullopt;
  }
  url.path = std::string(rest);
  if (special && url.path.empty()) url.path = "/";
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
    if (port) s += ":" + std::to_string(*port);
  }
  s += path;
  if (query) s += "?" + *query;
  if (fragment) s += "#" + *fragment;
  return s;
}

std::string Url::origin() const {
  if (!has_authority || host.empty()) return "null";
  std::string s = scheme + "://" + host;
  if (port) s += ":" + std::to_string(*port);
  return s;
}

}  // namespace casement
