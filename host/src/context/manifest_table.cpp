#include "context/manifests.hpp"

namespace tessle::context {

casement::acl::ManifestTable make_manifest_table() {
  constexpr std::size_t kModules = 21;
  casement::acl::ManifestTable table;
  table.reserve(kModules);
  add_core_manifests(table);
  table.insert("core:window", window_manifest());
  add_plugin_manifests(table);
  return table;
}

}  // namespace tessle::context
