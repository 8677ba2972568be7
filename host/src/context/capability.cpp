#include "context/capability.hpp"

#include <initializer_list>
#include <string>

#include "tessle/build_settings.hpp"

namespace tessle::context {

namespace {

using casement::Json;
using casement::acl::CapabilityDefinition;
using casement::acl::CapabilityPermission;
using casement::acl::ScopeEntry;
namespace build = tessle::build;

std::string any_path_on(const std::string& host) { return "https://" + host + "/**"; }

std::vector<ScopeEntry> entries(const char* member, std::vector<std::string> patterns) {
  std::vector<ScopeEntry> list;
  list.reserve(patterns.size());
  for (std::string& p : patterns) list.push_back(Json{{member, std::move(p)}});
  return list;
}

// The sign-in host and the web build's static hosts: the pages the interface
// opens for sign-in and consent.
std::vector<std::string> sign_in_and_static_hosts() {
  return {any_path_on(build::kSignInHost), any_path_on(build::kWebStaticHostDevelopment),
          any_path_on(build::kWebStaticHostStaging), any_path_on(build::kWebStaticHostProduction)};
}

// O1: the four hosts and mail links.
std::vector<ScopeEntry> opener_first_urls() {
  auto patterns = sign_in_and_static_hosts();
  patterns.push_back("mailto:*");
  return entries("url", std::move(patterns));
}

// O2: the four hosts and any web page.
std::vector<ScopeEntry> opener_second_urls() {
  auto patterns = sign_in_and_static_hosts();
  patterns.push_back("https://**");
  patterns.push_back("http://**");
  return entries("url", std::move(patterns));
}

// H: what the HTTP plugin may fetch, HTTPS only.
std::vector<ScopeEntry> http_urls() {
  return entries("url", {any_path_on(build::kAdminApiHostStaging), any_path_on(build::kAdminApiHostDevelopment),
                         any_path_on(build::kAdminApiHostProduction), any_path_on(build::kAdminApiHost),
                         any_path_on(std::string("*.") + build::kObjectStorageDomain),
                         any_path_on(build::kAppApiHostUs)});
}

// The paths of no manifest permission: direct entries of the home and
// Downloads folders, and the attachment cache.
std::vector<ScopeEntry> fs_own_paths() {
  return entries("path", {"$HOME/*", "$DOWNLOAD/*", "ChatMedia", "ChatMedia/**/*", "$APPCACHE/ChatMedia",
                          "$APPCACHE/ChatMedia/**/*", "$APPCACHE/ChatMedia/**"});
}

// The fourteen permissions both definitions begin with.
constexpr const char* kCommonPermissions[] = {
    "core:default",
    "core:event:default",
    "core:window:default",
    "core:webview:default",
    "core:window:allow-get-all-windows",
    "core:window:allow-close",
    "core:window:allow-create",
    "core:webview:allow-create-webview-window",
    "deep-link:default",
    "deep-link:allow-get-current",
    "deep-link:allow-is-registered",
    "deep-link:allow-register",
    "process:default",
    "updater:default",
};

CapabilityDefinition for_main() {
  CapabilityDefinition definition;
  definition.context = casement::acl::ExecutionContext::local();
  definition.windows = {kMainWindowLabel};
  for (const char* id : kCommonPermissions) definition.permissions.push_back(CapabilityPermission{id, {}, {}});
  return definition;
}

void add(CapabilityDefinition& definition, std::initializer_list<const char*> ids) {
  for (const char* id : ids) definition.permissions.push_back(CapabilityPermission{id, {}, {}});
}

}  // namespace

std::vector<CapabilityDefinition> main_window_capabilities() {
  CapabilityDefinition first = for_main();
  add(first, {"core:window:allow-set-focus", "core:window:allow-show", "core:window:allow-unminimize",
              "dialog:allow-open", "dialog:allow-save", "notification:default",
              "notification:allow-is-permission-granted", "notification:allow-notify",
              "notification:allow-request-permission"});
  first.permissions.push_back(CapabilityPermission{"opener:allow-open-url", opener_first_urls(), {}});
  add(first, {"os:default", "updater:allow-download", "updater:allow-install"});
  first.permissions.push_back(CapabilityPermission{"http:default", http_urls(), {}});
  // The bundles first, then the groups whose directory scopes give the
  // global fs entries in order, then the capability's own paths.
  add(first, {"fs:default", "fs:allow-read", "fs:allow-write", "fs:allow-download-write", "fs:allow-app-read",
              "fs:allow-app-meta", "fs:allow-app-meta-recursive", "fs:allow-appcache-read", "fs:allow-appcache-meta",
              "fs:allow-appcache-meta-recursive"});
  first.permissions.push_back(CapabilityPermission{"fs:scope", fs_own_paths(), {}});

  CapabilityDefinition second = for_main();
  second.permissions.push_back(CapabilityPermission{"opener:allow-open-url", opener_second_urls(), {}});

  std::vector<CapabilityDefinition> definitions;
  definitions.push_back(std::move(first));
  definitions.push_back(std::move(second));
  return definitions;
}

casement::Result<casement::acl::ResolvedCapability> make_capability(const casement::acl::ManifestTable& manifests) {
  const auto definitions = main_window_capabilities();
  return casement::acl::resolve_capabilities(manifests, definitions);
}

}  // namespace tessle::context
