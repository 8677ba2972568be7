#pragma once

#include <string_view>

#include "casement/acl/manifest.hpp"

namespace tessle::context {

// The `core:app` command that answers the window shell's own version.
inline constexpr std::string_view kShellVersionCommand = "casement_version";

// The permission catalogue: the `core` entry, the nine core modules and the
// eleven plugins, built in key order. Fixed data; nothing can fail but memory.
casement::acl::ManifestTable make_manifest_table();

// The parts of the catalogue, each built from its own command lists.
void add_core_manifests(casement::acl::ManifestTable& table);    // `core` .. `core:webview`
casement::acl::ModuleManifest window_manifest();                 // `core:window`
void add_plugin_manifests(casement::acl::ManifestTable& table);  // the plugins, `fs` included
casement::acl::ModuleManifest fs_manifest();

}  // namespace tessle::context
