#include "casement/acl/capability_authority.hpp"
#include "context/context_dump.hpp"

namespace tessle::context {

namespace {

using casement::acl::CommandGrant;
using casement::acl::CommandGrantMap;
using casement::acl::ExecutionContext;
using casement::acl::GlobPattern;
using casement::acl::ScopeGrant;

OrderedJson patterns_json(const std::vector<GlobPattern>& patterns) {
  OrderedJson array = OrderedJson::array();
  for (const GlobPattern& p : patterns) array.push_back(p.text());
  return array;
}

OrderedJson context_of(const ExecutionContext& context) {
  if (context.kind == ExecutionContext::Kind::Local) return "local";
  OrderedJson remote = OrderedJson::object();
  remote["urlPattern"] = context.urlPattern ? OrderedJson(context.urlPattern->text()) : OrderedJson(nullptr);
  return OrderedJson{{"remote", std::move(remote)}};
}

OrderedJson grant_json(const CommandGrant& grant) {
  OrderedJson out = OrderedJson::object();
  out["context"] = context_of(grant.context);
  out["windowPatterns"] = patterns_json(grant.windowPatterns);
  out["webviewPatterns"] = patterns_json(grant.webviewPatterns);
  out["scopeRef"] = grant.scopeRef ? OrderedJson(*grant.scopeRef) : OrderedJson(nullptr);
  return out;
}

OrderedJson commands_json(const CommandGrantMap& map) {
  OrderedJson array = OrderedJson::array();
  for (const auto& entry : map) {
    OrderedJson grants = OrderedJson::array();
    for (const CommandGrant& grant : entry.grants) grants.push_back(grant_json(grant));
    OrderedJson item = OrderedJson::object();
    item["key"] = entry.key;
    item["grants"] = std::move(grants);
    array.push_back(std::move(item));
  }
  return array;
}

// `first` names the scope: {"ref":N} or {"module":M}, then its two lists.
OrderedJson scope_json(OrderedJson item, const ScopeGrant& scope) {
  auto list = [](const std::vector<casement::acl::ScopeEntry>& entries) {
    OrderedJson array = OrderedJson::array();
    for (const auto& entry : entries) array.push_back(OrderedJson(entry));
    return array;
  };
  item["allowed"] = list(scope.allowed);
  item["denied"] = list(scope.denied);
  return item;
}

}  // namespace

OrderedJson capability_json(const casement::acl::ResolvedCapability& capability) {
  OrderedJson out = OrderedJson::object();
  out["allowedCommands"] = commands_json(capability.allowedCommands);
  out["deniedCommands"] = commands_json(capability.deniedCommands);
  OrderedJson command_scopes = OrderedJson::array();
  for (const auto& [ref, scope] : capability.commandScopes)
    command_scopes.push_back(scope_json(OrderedJson{{"ref", ref}}, scope));
  out["commandScopes"] = std::move(command_scopes);
  OrderedJson global_scopes = OrderedJson::array();
  for (const auto& [module, scope] : capability.globalScopes)
    global_scopes.push_back(scope_json(OrderedJson{{"module", module}}, scope));
  out["globalScopes"] = std::move(global_scopes);
  out["appCommandsChecked"] = capability.appCommandsChecked;
  return out;
}

}  // namespace tessle::context
