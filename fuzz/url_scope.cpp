// URL scope matching. A text without a newline is a URL checked against the
// opener's open_url scopes of the product's real capability, as the main
// window's page calls it; "pattern\nURL" is one URL pattern against one URL.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "casement/acl/scope.hpp"
#include "casement/acl/url_pattern.hpp"
#include "casement/origins.hpp"
#include "context/app_context.hpp"

namespace {

casement::CommandScopes opener_scopes() {
  static const casement::Context context = [] {
    auto built = tessle::context::build_context(casement::custom_scheme_origins());
    if (!built) std::abort();
    return std::move(*built);
  }();
  const auto origin = casement::Origin::local("http://casement.localhost/index.html");
  auto scopes = context.permissionAuthority->resolve("plugin:opener|open_url", {"main", "main", origin});
  if (!scopes || scopes->allowed.empty()) std::abort();
  return *scopes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const casement::CommandScopes scopes = opener_scopes();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto newline = input.find('\n');
  if (newline == std::string_view::npos) {
    const bool allowed = casement::acl::scope_allows_url(scopes, input);
    // What is allowed is allowed as it prints too: plugins act on the printed form.
    if (allowed) {
      auto url = casement::Url::parse(input);
      if (!url || !casement::acl::scope_allows_url(scopes, *url)) __builtin_trap();
      if (!casement::acl::scope_allows_url(scopes, url->to_string())) __builtin_trap();
    }
    return 0;
  }
  auto text = input.substr(0, newline);
  auto pattern = casement::acl::UrlPattern::compile(text);
  auto url = casement::Url::parse(input.substr(newline + 1));
  if (pattern && url) (void)pattern->matches(*url);
  return 0;
}
