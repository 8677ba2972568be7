// The plugins' manifests: an allow and a deny definition per command and a
// default group in its stored order. The opener adds the URL patterns that
// its default group lets links open; `fs` has its own rules.

#include <span>
#include <string>
#include <vector>

#include "context/manifest_rules.hpp"
#include "context/manifests.hpp"

namespace tessle::context {

namespace {

using casement::acl::ManifestTable;
using casement::acl::ModuleManifest;
using casement::acl::PermissionDefinition;

struct Plugin {
  std::string_view key;
  std::span<const std::string_view> commands;  // in identifier order
  std::span<const std::string_view> default_members;
};

constexpr std::string_view kDeepLink[] = {"get_current", "is_registered", "register", "unregister"};
constexpr std::string_view kDeepLinkDefault[] = {"allow-get-current"};

constexpr std::string_view kDialog[] = {"ask", "confirm", "message", "open", "save"};
constexpr std::string_view kDialogDefault[] = {"allow-ask", "allow-confirm", "allow-message", "allow-save",
                                               "allow-open"};

constexpr std::string_view kHttp[] = {"fetch", "fetch_cancel", "fetch_read_body", "fetch_send"};
constexpr std::string_view kHttpDefault[] = {"allow-fetch", "allow-fetch-cancel", "allow-fetch-read-body",
                                             "allow-fetch-send"};

constexpr std::string_view kLog[] = {"log"};
constexpr std::string_view kLogDefault[] = {"allow-log"};

constexpr std::string_view kNotification[] = {
    "batch",
    "cancel",
    "check_permissions",
    "create_channel",
    "delete_channel",
    "get_active",
    "get_pending",
    "is_permission_granted",
    "list_channels",
    "notify",
    "permission_state",
    "register_action_types",
    "register_listener",
    "remove_active",
    "request_permission",
    "show",
};
constexpr std::string_view kNotificationDefault[] = {
    "allow-is-permission-granted",
    "allow-request-permission",
    "allow-notify",
    "allow-register-action-types",
    "allow-register-listener",
    "allow-cancel",
    "allow-get-pending",
    "allow-remove-active",
    "allow-get-active",
    "allow-check-permissions",
    "allow-show",
    "allow-batch",
    "allow-list-channels",
    "allow-delete-channel",
    "allow-create-channel",
    "allow-permission-state",
};

constexpr std::string_view kDefaultUrls = "allow-default-urls";
constexpr std::string_view kOpener[] = {"open_path", "open_url", "reveal_item_in_dir"};
constexpr std::string_view kOpenerDefault[] = {"allow-open-url", "allow-reveal-item-in-dir", kDefaultUrls};
constexpr std::string_view kDefaultUrlPatterns[] = {"mailto:*", "tel:*", "http://*", "https://*"};

constexpr std::string_view kOs[] = {"arch",   "exe_extension", "family",   "hostname",
                                    "locale", "os_type",       "platform", "version"};
constexpr std::string_view kOsDefault[] = {"allow-arch",    "allow-exe-extension", "allow-family", "allow-locale",
                                           "allow-os-type", "allow-platform",      "allow-version"};

constexpr std::string_view kProcess[] = {"exit", "restart"};
constexpr std::string_view kProcessDefault[] = {"allow-exit", "allow-restart"};

constexpr std::string_view kUpdater[] = {"check", "download", "download_and_install", "install"};
constexpr std::string_view kUpdaterDefault[] = {"allow-check", "allow-download", "allow-install",
                                                "allow-download-and-install"};

constexpr std::string_view kWebsocket[] = {"connect", "send"};
constexpr std::string_view kWebsocketDefault[] = {"allow-connect", "allow-send"};

constexpr std::string_view kFsKey = "fs";
constexpr std::string_view kOpenerKey = "opener";

// In key order; `fs` is built where its key falls.
constexpr Plugin kPlugins[] = {
    {"deep-link", kDeepLink, kDeepLinkDefault},
    {"dialog", kDialog, kDialogDefault},
    {"http", kHttp, kHttpDefault},
    {"log", kLog, kLogDefault},
    {"notification", kNotification, kNotificationDefault},
    {kOpenerKey, kOpener, kOpenerDefault},
    {"os", kOs, kOsDefault},
    {"process", kProcess, kProcessDefault},
    {"updater", kUpdater, kUpdaterDefault},
    {"websocket", kWebsocket, kWebsocketDefault},
};

// Names no command: it only brings the default URL patterns into the opener's
// allowed scope. It has no deny twin.
PermissionDefinition default_urls_definition() {
  std::vector<casement::acl::ScopeEntry> urls;
  urls.reserve(std::size(kDefaultUrlPatterns));
  for (std::string_view pattern : kDefaultUrlPatterns) {
    casement::Json::object_t entry;
    entry.emplace("url", pattern);
    urls.emplace_back(std::move(entry));
  }
  PermissionDefinition definition;
  definition.identifier = kDefaultUrls;
  definition.scopeAllowed = std::move(urls);
  return definition;
}

ModuleManifest plugin_manifest(const Plugin& plugin) {
  const bool opener = plugin.key == kOpenerKey;
  ModuleManifest manifest =
      command_manifest(plugin.commands, {plugin.default_members.begin(), plugin.default_members.end()}, opener ? 1 : 0);
  if (opener) manifest.permissions.insert(default_urls_definition());
  return manifest;
}

}  // namespace

void add_plugin_manifests(ManifestTable& table) {
  bool fs_added = false;
  for (const Plugin& plugin : kPlugins) {
    if (!fs_added && casement::acl::byte_less(kFsKey, plugin.key)) {
      table.insert(std::string(kFsKey), fs_manifest());
      fs_added = true;
    }
    table.insert(std::string(plugin.key), plugin_manifest(plugin));
  }
}

}  // namespace tessle::context
