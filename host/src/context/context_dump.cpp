#include "context/context_dump.hpp"

#include "casement/acl/capability_authority.hpp"

namespace tessle::context {

namespace {

using casement::acl::ModuleManifest;
using casement::acl::PermissionDefinition;
using casement::acl::PermissionGroup;

template <class T>
OrderedJson or_null(const std::optional<T>& value) {
  return value ? OrderedJson(*value) : OrderedJson(nullptr);
}

OrderedJson texts(const std::vector<std::string>& list) {
  OrderedJson array = OrderedJson::array();
  for (const std::string& text : list) array.push_back(text);
  return array;
}

// Scope entries keep their own (byte) key order.
OrderedJson scope_list(const std::optional<std::vector<casement::acl::ScopeEntry>>& entries) {
  if (!entries) return nullptr;
  OrderedJson array = OrderedJson::array();
  for (const casement::acl::ScopeEntry& entry : *entries) array.push_back(OrderedJson(entry));
  return array;
}

OrderedJson permission_json(const PermissionDefinition& definition) {
  OrderedJson out = OrderedJson::object();
  out["identifier"] = definition.identifier;
  out["version"] = or_null(definition.version);
  out["description"] = or_null(definition.description);
  out["commandsAllowed"] = texts(definition.commandsAllowed);
  out["commandsDenied"] = texts(definition.commandsDenied);
  out["scopeAllowed"] = scope_list(definition.scopeAllowed);
  out["scopeDenied"] = scope_list(definition.scopeDenied);
  out["platforms"] = or_null(definition.platforms);
  return out;
}

OrderedJson group_json(const PermissionGroup& group) {
  OrderedJson out = OrderedJson::object();
  out["identifier"] = group.identifier;
  out["description"] = group.description;
  out["members"] = texts(group.members);
  return out;
}

OrderedJson manifest_json(std::string_view key, const ModuleManifest& manifest) {
  OrderedJson out = OrderedJson::object();
  out["key"] = key;
  out["defaultGroup"] = manifest.defaultGroup ? group_json(*manifest.defaultGroup) : OrderedJson(nullptr);
  OrderedJson permissions = OrderedJson::array();
  for (const PermissionDefinition& definition : manifest.permissions)
    permissions.push_back(permission_json(definition));
  out["permissions"] = std::move(permissions);
  OrderedJson groups = OrderedJson::array();
  for (const PermissionGroup& group : manifest.groups) groups.push_back(group_json(group));
  out["groups"] = std::move(groups);
  out["scopeSchema"] = manifest.scopeSchema ? OrderedJson(*manifest.scopeSchema) : OrderedJson(nullptr);
  return out;
}

}  // namespace

OrderedJson manifests_json(const casement::acl::ManifestTable& table) {
  OrderedJson array = OrderedJson::array();
  for (const casement::acl::ManifestEntry& entry : table) array.push_back(manifest_json(entry.key, entry.manifest));
  return array;
}

OrderedJson context_json(const casement::Context& context) {
  OrderedJson out = OrderedJson::object();
  out["manifests"] = context.manifests ? manifests_json(*context.manifests) : OrderedJson::array();
  const auto* authority =
      dynamic_cast<const casement::acl::CapabilityAuthority*>(context.permissionAuthority.get());
  out["capability"] = authority ? capability_json(authority->capability()) : OrderedJson(nullptr);
  return out;
}

std::string dump_context(const casement::Context& context) { return context_json(context).dump(); }

}  // namespace tessle::context
