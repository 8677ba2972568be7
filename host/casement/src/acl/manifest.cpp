#include "casement/acl/manifest.hpp"

namespace casement::acl {

SplitReference split_reference(std::string_view reference) {
  // Identifiers hold no colon but module keys may ("core:path"), hence the last.
  const auto colon = reference.rfind(':');
  if (colon == std::string_view::npos) return {std::nullopt, reference};
  return {reference.substr(0, colon), reference.substr(colon + 1)};
}

std::optional<ResolvedReference> resolve_in(std::string_view module, const ModuleManifest& manifest,
                                            std::string_view identifier) {
  ResolvedReference resolved{module, &manifest};
  if (identifier == kDefaultGroupIdentifier) {
    resolved.group = manifest.default_group();
  } else if ((resolved.permission = manifest.find_permission(identifier)) == nullptr) {
    resolved.group = manifest.find_group(identifier);
  }
  if (resolved.permission == nullptr && resolved.group == nullptr) return std::nullopt;
  return resolved;
}

std::optional<ResolvedReference> ManifestTable::resolve(std::string_view reference,
                                                        std::string_view home_module) const {
  const SplitReference split = split_reference(reference);
  const std::string_view module = split.module.value_or(home_module);
  const ManifestEntry* entry = entries_.find(module);
  if (entry == nullptr) return std::nullopt;
  return resolve_in(entry->key, entry->manifest, split.identifier);
}

}  // namespace casement::acl
