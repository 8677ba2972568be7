// The `core` entry and the core modules but the window module: each module's
// commands in the key order of their allow- identifiers, with the place of
// that identifier in the module's default group (0: not a member).

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "context/manifest_rules.hpp"
#include "context/manifests.hpp"

namespace tessle::context {

namespace {

using casement::acl::ManifestTable;
using casement::acl::ModuleManifest;

struct CoreCommand {
  std::string_view name;
  int place;
};

struct CoreModule {
  std::string_view key;
  std::span<const CoreCommand> commands;
};

constexpr CoreCommand kApp[] = {
    {"app_hide", 0},
    {"app_show", 0},
    {"bundle_type", 5},
    {kShellVersionCommand, 3},
    {"default_window_icon", 0},
    {"fetch_data_store_identifiers", 0},
    {"identifier", 4},
    {"name", 2},
    {"remove_data_store", 0},
    {"set_app_theme", 0},
    {"set_dock_visibility", 0},
    {"version", 1},
};

constexpr CoreCommand kEvent[] = {
    {"emit", 3},
    {"emit_to", 4},
    {"listen", 1},
    {"unlisten", 2},
};

constexpr CoreCommand kImage[] = {
    {"from_bytes", 2}, {"from_path", 3}, {"new", 1}, {"rgba", 4}, {"size", 5},
};

constexpr CoreCommand kMenu[] = {
    {"append", 2},
    {"create_default", 10},
    {"get", 8},
    {"insert", 4},
    {"is_checked", 20},
    {"is_enabled", 15},
    {"items", 7},
    {"new", 1},
    {"popup", 9},
    {"prepend", 3},
    {"remove", 5},
    {"remove_at", 6},
    {"set_accelerator", 17},
    {"set_as_app_menu", 11},
    {"set_as_help_menu_for_nsapp", 19},
    {"set_as_window_menu", 12},
    {"set_as_windows_menu_for_nsapp", 18},
    {"set_checked", 21},
    {"set_enabled", 16},
    {"set_icon", 22},
    {"set_text", 14},
    {"text", 13},
};

constexpr CoreCommand kPath[] = {
    {"basename", 7}, {"dirname", 5},   {"extname", 6}, {"is_absolute", 8},
    {"join", 4},     {"normalize", 3}, {"resolve", 2}, {"resolve_directory", 1},
};

constexpr CoreCommand kResources[] = {
    {"close", 1},
};

constexpr CoreCommand kTray[] = {
    {"get_by_id", 2},
    {"new", 1},
    {"remove_by_id", 3},
    {"set_icon", 4},
    {"set_icon_as_template", 10},
    {"set_menu", 5},
    {"set_show_menu_on_left_click", 11},
    {"set_temp_dir_path", 9},
    {"set_title", 7},
    {"set_tooltip", 6},
    {"set_visible", 8},
};

constexpr CoreCommand kWebview[] = {
    {"clear_all_browsing_data", 0},
    {"create_webview", 0},
    {"create_webview_window", 0},
    {"get_all_webviews", 1},
    {"internal_toggle_devtools", 4},
    {"print", 0},
    {"reparent", 0},
    {"set_webview_auto_resize", 0},
    {"set_webview_background_color", 0},
    {"set_webview_focus", 0},
    {"set_webview_position", 0},
    {"set_webview_size", 0},
    {"set_webview_zoom", 0},
    {"webview_close", 0},
    {"webview_hide", 0},
    {"webview_position", 2},
    {"webview_show", 0},
    {"webview_size", 3},
};

constexpr CoreModule kCoreModules[] = {
    {"core:app", kApp},   {"core:event", kEvent},         {"core:image", kImage}, {"core:menu", kMenu},
    {"core:path", kPath}, {"core:resources", kResources}, {"core:tray", kTray},   {"core:webview", kWebview},
};

// The `core` entry stands for the default groups of all nine core modules.
constexpr std::string_view kCoreDefaultMembers[] = {
    "core:path:default",  "core:event:default",     "core:window:default", "core:webview:default", "core:app:default",
    "core:image:default", "core:resources:default", "core:menu:default",   "core:tray:default",
};

constexpr std::size_t kMaxCommands = 32;
static_assert(std::ranges::all_of(kCoreModules, [](const CoreModule& m) { return m.commands.size() <= kMaxCommands; }));

ModuleManifest core_module_manifest(std::span<const CoreCommand> commands) {
  std::array<std::string_view, kMaxCommands> names{};
  std::array<const CoreCommand*, kMaxCommands> members{};
  std::size_t member_count = 0;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    names[i] = commands[i].name;
    if (commands[i].place > 0) members[member_count++] = &commands[i];
  }
  std::sort(members.begin(), members.begin() + static_cast<std::ptrdiff_t>(member_count),
            [](const CoreCommand* a, const CoreCommand* b) { return a->place < b->place; });

  std::vector<std::string> default_members;
  default_members.reserve(member_count);
  for (std::size_t i = 0; i < member_count; ++i) {
    default_members.push_back(permission_identifier(kAllowPrefix, members[i]->name));
  }
  return command_manifest(std::span(names.data(), commands.size()), std::move(default_members));
}

}  // namespace

void add_core_manifests(ManifestTable& table) {
  ModuleManifest core;
  core.defaultGroup = default_group({std::begin(kCoreDefaultMembers), std::end(kCoreDefaultMembers)});
  table.insert("core", std::move(core));
  for (const CoreModule& module : kCoreModules) {
    table.insert(std::string(module.key), core_module_manifest(module.commands));
  }
}

}  // namespace tessle::context
