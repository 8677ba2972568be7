#include "core/asset_protocol.hpp"

#include <array>
#include <utility>

#include "core/text.hpp"

namespace casement::detail {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kMimeTypes{{
    {".html", "text/html"},
    {".js", "text/javascript"},
    {".mjs", "text/javascript"},
    {".css", "text/css"},
    {".json", "application/json"},
    {".map", "application/json"},
    {".webmanifest", "application/manifest+json"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".gif", "image/gif"},
    {".webp", "image/webp"},
    {".ico", "image/vnd.microsoft.icon"},
    {".mp3", "audio/mpeg"},
    {".wav", "audio/wav"},
    {".ogg", "audio/ogg"},
    {".woff", "font/woff"},
    {".woff2", "font/woff2"},
    {".ttf", "font/ttf"},
    {".wasm", "application/wasm"},
    {".txt", "text/plain"},
}};

}  // namespace

std::string_view mime_type_for(std::string_view key) {
  auto slash = key.rfind('/');
  auto name = slash == std::string_view::npos ? key : key.substr(slash + 1);
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  auto ext = name.substr(dot);
  for (auto [e, type] : kMimeTypes)
    if (e == ext) return type;
  return "application/octet-stream";
}

std::string policy_with_hashes(std::string_view policy, const std::vector<CspHashSource>& hashes) {
  std::string out;
  bool found = false;
  std::size_t pos = 0;
  while (pos <= policy.size()) {
    auto end = policy.find(';', pos);
    auto directive = trim_blanks(policy.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
    if (!directive.empty()) {
      if (!out.empty()) out += "; ";
      out += directive;
      auto name = directive.substr(0, directive.find(' '));
      if (name == "script-src") {
        found = true;
        for (const auto& h : hashes) {
          out += ' ';
          out += h.text;
        }
      }
    }
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  if (!found && !hashes.empty()) {
    if (!out.empty()) out += "; ";
    out += "script-src";
    for (const auto& h : hashes) {
      out += ' ';
      out += h.text;
    }
  }
  if (!out.empty()) out += ';';
  return out;
}

AssetResponse serve_asset(const Context& context, std::string_view path) {
  AssetResponse response;
  for (auto& header : context.config.security.headers.set_headers()) response.headers.push_back(header);

  // The query and fragment do not name the asset; the engine hands the path
  // percent-encoded, the keys are plain UTF-8.
  auto cut = path.find_first_of("?#");
  std::string key = percent_decode(path.substr(0, cut)).value_or(std::string());
  if (key.empty() || key.front() != '/') key.insert(key.begin(), '/');
  if (key == "/") key = "/index.html";

  std::optional<Bytes> bytes;
  if (context.assetProvider) {
    bytes = context.assetProvider->lookupAsset(key);
    if (!bytes) {
      // Client-side routes: a path that is no key gets the page.
      key = "/index.html";
      bytes = context.assetProvider->lookupAsset(key);
    }
  }
  if (!bytes) {
    response.status = 404;
    response.mime_type = "text/plain";
    static constexpr std::string_view kMissing = "asset not found";
    response.body.assign(kMissing.begin(), kMissing.end());
    return response;
  }
  response.mime_type = mime_type_for(key);
  if (response.mime_type == "text/html" && !context.config.security.csp.empty()) {
    auto hashes = context.config.security.dangerousDisableAssetCspModification
                      ? std::vector<CspHashSource>{}
                      : context.assetProvider->cspHashesFor(key);
    response.headers.emplace_back("Content-Security-Policy", policy_with_hashes(context.config.security.csp, hashes));
  }
  response.body = std::move(*bytes);
  return response;
}

}  // namespace casement::detail
