#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "casement/acl/authority.hpp"
#include "casement/acl/manifest.hpp"
#include "casement/assets.hpp"
#include "casement/config.hpp"
#include "casement/ipc.hpp"

namespace casement {

// Everything the shell is built from, fixed before it starts and read-only
// afterwards.
struct Context {
  AppConfiguration config;
  PackageIdentity package_info;
  // The permission catalogue; shared so that the permission authority built
  // over it keeps it alive as long as the shell runs.
  std::shared_ptr<const acl::ManifestTable> manifests;
  std::optional<Bytes> applicationIcon;
  std::optional<RgbaImage> defaultWindowIcon;
  std::shared_ptr<const acl::PermissionAuthority> permissionAuthority;
  std::shared_ptr<AssetProvider> assetProvider;
  std::optional<std::vector<std::string>> pluginScripts;
};

}  // namespace casement
