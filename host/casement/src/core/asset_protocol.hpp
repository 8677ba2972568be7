#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "casement/app.hpp"
#include "casement/assets.hpp"
#include "casement/runtime.hpp"

namespace casement::detail {

// The media type the local origin sends for a key, by its extension.
std::string_view mime_type_for(std::string_view key);

// The policy text with the hash sources appended to its script-src
// directive (the directive is added when the policy has none).
std::string policy_with_hashes(std::string_view policy, const std::vector<CspHashSource>& hashes);

// Serves one request of the shell's local origin: the asset of that path, or
// "/index.html" for a path that is no key.
AssetResponse serve_asset(const Context& context, std::string_view path);

}  // namespace casement::detail
