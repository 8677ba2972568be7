#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "casement/acl/glob.hpp"
#include "casement/error.hpp"
#include "casement/url.hpp"

namespace casement::acl {

// A URL pattern of a scope or of a remote grant, matched against what a
// parsed URL really is (its scheme, host, port and path), never against its
// text:
//   "https://good.host/**"    any path on good.host (default port only)
//   "https://*.domain/**"     any host under domain (not domain itself)
//   "https://good.host/a/*"   "*" stands within one path segment
//   "https://**", "http://*"  any URL of that scheme with a host
//   "mailto:*"                a URL without authority: a glob over its path
// A pattern with a host and no path matches the path "/" only. Query and
// fragment are not part of a pattern. Hosts are compared in their ASCII
// (IDNA) form, paths with percent-encoding normalised.
class UrlPattern {
 public:
  static Result<UrlPattern> compile(std::string_view text);

  bool matches(const Url& url) const;
  const std::string& text() const { return text_; }

 private:
  enum class HostRule : std::uint8_t { Exact, Under, Any };

  std::string text_;
  std::string scheme_;
  bool opaque_ = false;              // no authority: `opaque_path_` over the whole path
  HostRule host_rule_ = HostRule::Exact;
  std::string host_;                 // Exact: the host; Under: the domain
  std::optional<std::uint16_t> port_;
  std::vector<std::optional<GlobPattern>> segments_;  // nullopt: "**", any number of segments
  std::optional<GlobPattern> opaque_path_;
};

}  // namespace casement::acl
