#include "runtime/common/origin_judge.hpp"

#include "casement/url.hpp"

namespace casement::detail {

std::string window_url(const Origins& origins, const WindowUrl& url) {
  if (url.kind == WindowUrl::Kind::External) return url.value;
  std::string_view path = url.value;
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  return origins.page + "/" + std::string(path);
}

namespace {

// The origin of a URL the way a browser writes it; for a custom scheme
// "scheme://host" as well (our Url keeps the authority of every scheme).
std::string origin_of(std::string_view url) {
  auto parsed = Url::parse(url);
  if (!parsed || !parsed->has_authority || parsed->host.empty()) return "null";
  return parsed->origin();
}

}  // namespace

Origin judge(std::string_view page_origin, std::string_view page_url, std::optional<std::string_view> request_origin) {
  const bool page_is_local = origin_of(page_url) == page_origin;
  if (request_origin && *request_origin != page_origin) {
    // A frame of another origin, or a page that is not ours.
    return Origin::remote(std::string(page_is_local ? *request_origin : page_url));
  }
  if (!page_is_local) return Origin::remote(std::string(page_url));
  return Origin::local(std::string(page_url));
}

}  // namespace casement::detail
