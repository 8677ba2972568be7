#include "casement/acl/url_pattern.hpp"

#include "acl/wildcard.hpp"
#include "core/text.hpp"

namespace casement::acl {

namespace {

using detail::hex_value;

bool unreserved(unsigned char c) {
  return detail::is_ascii_alnum(static_cast<char>(c)) || c == '-' || c == '.' || c == '_' || c == '~';
}

// One spelling per path segment: escapes of unreserved characters decoded,
// the hex digits of the others in upper case ("%7e" and "~" are one thing).
std::string normalize_escapes(std::string_view seg) {
  std::string out;
  out.reserve(seg.size());
  for (std::size_t i = 0; i < seg.size(); ++i) {
    if (seg[i] == '%' && i + 2 < seg.size() && hex_value(seg[i + 1]) >= 0 && hex_value(seg[i + 2]) >= 0) {
      auto c = static_cast<unsigned char>(hex_value(seg[i + 1]) * 16 + hex_value(seg[i + 2]));
      if (unreserved(c)) {
        out += static_cast<char>(c);
      } else {
        detail::append_percent_escape(out, c);
      }
      i += 2;
    } else {
      out += seg[i];
    }
  }
  return out;
}

// Segments of a path that begins with "/": "/" is one empty segment.
template <class F>
void for_each_segment(std::string_view path, F&& f) {
  std::string_view rest = path.starts_with('/') ? path.substr(1) : path;
  for (;;) {
    auto slash = rest.find('/');
    f(rest.substr(0, slash));
    if (slash == std::string_view::npos) return;
    rest = rest.substr(slash + 1);
  }
}

}  // namespace

Result<UrlPattern> UrlPattern::compile(std::string_view text) {
  UrlPattern p;
  p.text_ = std::string(text);
  auto bad = [&](const char* why) { return fail("the URL pattern \"" + std::string(text) + "\" " + why); };

  auto colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return bad("has no scheme");
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = text[i];
    if (!detail::is_ascii_alpha(c) && (i == 0 || (!detail::is_ascii_digit(c) && c != '+' && c != '-' && c != '.')))
      return bad("has no valid scheme");
    p.scheme_ += detail::ascii_lower(c);
  }
  std::string_view rest = text.substr(colon + 1);

  if (!rest.starts_with("//")) {
    p.opaque_ = true;
    auto glob = GlobPattern::compile(rest);
    if (!glob) return std::unexpected(glob.error());
    p.opaque_path_ = std::move(*glob);
    return p;
  }
  rest.remove_prefix(2);
  if (rest == "*" || rest == "**") {
    p.host_rule_ = HostRule::Any;
    p.segments_.emplace_back();  // any path
    return p;
  }

  auto slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
  if (authority.find('@') != std::string_view::npos) return bad("names a user");
  if (authority.starts_with("*.")) {
    p.host_rule_ = HostRule::Under;
    authority.remove_prefix(2);
  } else if (authority.find_first_of("*?[") != std::string_view::npos) {
    return bad("has a wildcard inside its host");
  }
  // The host and port read as a URL reads them (case, IDNA, default port).
  auto base = Url::parse(p.scheme_ + "://" + std::string(authority) + "/");
  if (!base || base->host.empty()) return bad("has no valid host");
  p.host_ = base->host;
  p.port_ = base->port;

  bool ok = true;
  for_each_segment(path, [&](std::string_view seg) {
    if (seg == "**") {
      p.segments_.emplace_back();
      return;
    }
    auto glob = GlobPattern::compile(normalize_escapes(seg));
    if (!glob) {
      ok = false;
      return;
    }
    p.segments_.emplace_back(std::move(*glob));
  });
  if (!ok) return bad("has an unclosed \"[\"");
  return p;
}

bool UrlPattern::matches(const Url& url) const {
  if (url.scheme != scheme_) return false;
  if (opaque_) return !url.has_authority && opaque_path_->matches(url.path);
  if (!url.has_authority || url.host.empty()) return false;
  switch (host_rule_) {
    case HostRule::Any:
      return true;
    case HostRule::Exact:
      if (url.host != host_) return false;
      break;
    case HostRule::Under:
      if (url.host.size() <= host_.size() + 1 || !url.host.ends_with(host_) ||
          url.host[url.host.size() - host_.size() - 1] != '.')
        return false;
      break;
  }
  if (url.port != port_) return false;
  std::vector<std::string> segs;
  for_each_segment(url.path, [&](std::string_view seg) { segs.push_back(normalize_escapes(seg)); });
  return wildcard_match(
      segments_.size(), segs.size(), [&](std::size_t p) { return !segments_[p]; },
      [&](std::size_t p, std::size_t s) { return segments_[p]->matches(segs[s]); });
}

}  // namespace casement::acl
