#pragma once

#include "casement/acl/manifest.hpp"

namespace tessle::context {

// The file-system plugin's groups: six per directory token, each a command
// bundle with a directory scope, and `deny-default`.
casement::acl::GroupMap fs_groups();

// `default`: the application directories made and read, and `deny-default`.
casement::acl::PermissionGroup fs_default_group();

}  // namespace tessle::context
