#include "casement/config.hpp"

#include <charconv>

namespace casement {

std::vector<std::pair<std::string, std::string>> HeaderConfig::set_headers() const {
  std::vector<std::pair<std::string, std::string>> out;
  auto add = [&](const char* name, const std::optional<std::string>& value) {
    if (value) out.emplace_back(name, *value);
  };
  add("Access-Control-Allow-Credentials", accessControlAllowCredentials);
  add("Access-Control-Allow-Headers", accessControlAllowHeaders);
  add("Access-Control-Allow-Methods", accessControlAllowMethods);
  add("Access-Control-Expose-Headers", accessControlExposeHeaders);
  add("Access-Control-Max-Age", accessControlMaxAge);
  add("Cross-Origin-Embedder-Policy", crossOriginEmbedderPolicy);
  add("Cross-Origin-Opener-Policy", crossOriginOpenerPolicy);
  add("Cross-Origin-Resource-Policy", crossOriginResourcePolicy);
  add("Permission-Policy", permissionPolicy);
  add("Service-Worker-Allowed", serviceWorkerAllowed);
  add("Timing-Allow-Origin", timingAllowOrigin);
  add("X-Content-Type-Options", xContentTypeOptions);
  add("X-Casement-Header", custom);
  return out;
}

namespace {

// A numeric identifier: digits without a leading zero (but "0" itself).
bool parse_number(std::string_view s, std::uint64_t& out) {
  if (s.empty() || (s.size() > 1 && s.front() == '0')) return false;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size();
}

bool valid_identifiers(std::string_view s) {
  if (s.empty()) return false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == '.') {
      if (i == start) return false;
      start = i + 1;
    } else {
      char c = s[i];
      bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
      if (!ok) return false;
    }
  }
  return true;
}

}  // namespace

std::optional<Version> Version::parse(std::string_view text) {
  Version v;
  auto plus = text.find('+');
  if (plus != std::string_view::npos) {
    v.build = std::string(text.substr(plus + 1));
    if (!valid_identifiers(v.build)) return std::nullopt;
    text = text.substr(0, plus);
  }
  auto dash = text.find('-');
  if (dash != std::string_view::npos) {
    v.pre = std::string(text.substr(dash + 1));
    if (!valid_identifiers(v.pre)) return std::nullopt;
    text = text.substr(0, dash);
  }
  auto d1 = text.find('.');
  if (d1 == std::string_view::npos) return std::nullopt;
  auto d2 = text.find('.', d1 + 1);
  if (d2 == std::string_view::npos) return std::nullopt;
  if (!parse_number(text.substr(0, d1), v.major) || !parse_number(text.substr(d1 + 1, d2 - d1 - 1), v.minor) ||
      !parse_number(text.substr(d2 + 1), v.patch))
    return std::nullopt;
  return v;
}

std::string Version::to_string() const {
  std::string s = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre.empty()) s += "-" + pre;
  if (!build.empty()) s += "+" + build;
  return s;
}

}  // namespace casement
