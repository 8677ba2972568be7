#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "casement/acl/capability_authority.hpp"
#include "context/app_context.hpp"
#include "context/capability.hpp"
#include "context/context_dump.hpp"
#include "context/manifests.hpp"
#include "tessle/build_settings.hpp"

using casement::Json;
using casement::acl::ResolvedCapability;
namespace build = tessle::build;

namespace {

ResolvedCapability capability() {
  auto resolved = tessle::context::make_capability(tessle::context::make_manifest_table());
  EXPECT_TRUE(resolved) << resolved.error().message;
  return std::move(*resolved);
}

// "name count, name count" per module, as the table of allowed commands
// lists them.
std::map<std::string, std::size_t> expected_grant_counts() {
  const std::pair<const char*, const char*> modules[] = {
      {"app", "bundle_type 2, identifier 2, name 2, version 2, casement_version 2"},
      {"deep-link", "get_current 4, is_registered 2, register 2"},
      {"dialog", "open 1, save 1"},
      {"event", "emit 4, emit_to 4, listen 4, unlisten 4"},
      {"fs", "copy_file 1, create 1, exists 7, fstat 6, ftruncate 1, lstat 6, mkdir 2, open 2, read 3, read_dir 7, "
             "read_file 3, read_text_file 3, read_text_file_lines 3, read_text_file_lines_next 3, remove 1, "
             "rename 1, seek 2, size 4, stat 6, truncate 1, unwatch 2, watch 2, write 2, write_file 1, "
             "write_text_file 1, scope-app-index 1, scope-app-recursive 1"},
      {"http", "fetch 1, fetch_cancel 1, fetch_read_body 1, fetch_send 1"},
      {"image", "from_bytes 2, from_path 2, new 2, rgba 2, size 2"},
      {"menu", "append 2, create_default 2, get 2, insert 2, is_checked 2, is_enabled 2, items 2, new 2, popup 2, "
               "prepend 2, remove 2, remove_at 2, set_accelerator 2, set_as_app_menu 2, "
               "set_as_help_menu_for_nsapp 2, set_as_window_menu 2, set_as_windows_menu_for_nsapp 2, "
               "set_checked 2, set_enabled 2, set_icon 2, set_text 2, text 2"},
      {"notification", "batch 1, cancel 1, check_permissions 1, create_channel 1, delete_channel 1, get_active 1, "
                       "get_pending 1, is_permission_granted 2, list_channels 1, notify 2, permission_state 1, "
                       "register_action_types 1, register_listener 1, remove_active 1, request_permission 2, "
                       "show 1"},
      {"opener", "open_url 2"},
      {"os", "arch 1, exe_extension 1, family 1, locale 1, os_type 1, platform 1, version 1"},
      {"path", "basename 2, dirname 2, extname 2, is_absolute 2, join 2, normalize 2, resolve 2, "
               "resolve_directory 2"},
      {"process", "exit 2, restart 2"},
      {"resources", "close 2"},
      {"tray", "get_by_id 2, new 2, remove_by_id 2, set_icon 2, set_icon_as_template 2, set_menu 2, "
               "set_show_menu_on_left_click 2, set_temp_dir_path 2, set_title 2, set_tooltip 2, set_visible 2"},
      {"updater", "check 2, download 3, download_and_install 2, install 3"},
      {"webview", "create_webview_window 2, get_all_webviews 4, internal_toggle_devtools 4, webview_position 4, "
                  "webview_size 4"},
      {"window", "available_monitors 4, close 2, create 2, current_monitor 4, cursor_position 4, "
                 "get_all_windows 6, inner_position 4, inner_size 4, internal_toggle_maximize 4, "
                 "is_always_on_top 4, is_closable 4, is_decorated 4, is_enabled 4, is_focused 4, is_fullscreen 4, "
                 "is_maximizable 4, is_maximized 4, is_minimizable 4, is_minimized 4, is_resizable 4, "
                 "is_visible 4, monitor_from_point 4, outer_position 4, outer_size 4, primary_monitor 4, "
                 "scale_factor 4, set_focus 1, show 1, theme 4, title 4, unminimize 1"},
  };
  std::map<std::string, std::size_t> counts;
  for (const auto& [module, list] : modules) {
    std::stringstream in(list);
    std::string name;
    std::size_t count = 0;
    while (in >> name >> count) {
      counts["plugin:" + std::string(module) + "|" + name] = count;
      in.ignore(1, ',');
    }
  }
  return counts;
}

std::string any_path_on(const char* host) { return std::string("https://") + host + "/**"; }

std::vector<Json> url_list(std::vector<std::string> patterns) {
  std::vector<Json> out;
  for (auto& p : patterns) out.push_back(Json{{"url", p}});
  return out;
}

}  // namespace

TEST(Capability, GrantsTheTableOfCommandsToLocalContentInMain) {
  const ResolvedCapability c = capability();
  std::map<std::string, std::size_t> counts;
  std::size_t grants = 0;
  for (const auto& entry : c.allowedCommands) {
    counts[entry.key] = entry.grants.size();
    grants += entry.grants.size();
    for (const auto& grant : entry.grants) {
      EXPECT_EQ(grant.context.kind, casement::acl::ExecutionContext::Kind::Local) << entry.key;
      ASSERT_EQ(grant.windowPatterns.size(), 1u) << entry.key;
      EXPECT_EQ(grant.windowPatterns[0].text(), "main");
      EXPECT_TRUE(grant.webviewPatterns.empty()) << entry.key;
    }
  }
  EXPECT_EQ(c.allowedCommands.size(), 158u);
  EXPECT_EQ(grants, 380u);
  EXPECT_EQ(counts, expected_grant_counts());
  EXPECT_TRUE(c.deniedCommands.empty());
  EXPECT_FALSE(c.appCommandsChecked);
}

TEST(Capability, SixCommandScopesAndTheFsGlobalScope) {
  const ResolvedCapability c = capability();
  std::map<std::string, std::vector<std::uint64_t>> with_ref;
  for (const auto& entry : c.allowedCommands)
    for (const auto& grant : entry.grants)
      if (grant.scopeRef) with_ref[entry.key].push_back(*grant.scopeRef);
  EXPECT_EQ(with_ref, (std::map<std::string, std::vector<std::uint64_t>>{{"plugin:http|fetch", {2}},
                                                                         {"plugin:http|fetch_cancel", {3}},
                                                                         {"plugin:http|fetch_read_body", {4}},
                                                                         {"plugin:http|fetch_send", {5}},
                                                                         {"plugin:opener|open_url", {1, 6}}}));
  std::vector<std::uint64_t> refs;
  for (const auto& [ref, scope] : c.commandScopes) {
    refs.push_back(ref);
    EXPECT_TRUE(scope.denied.empty());
  }
  EXPECT_EQ(refs, (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(c.commandScopes.contains(0));
  EXPECT_FALSE(c.commandScopes.contains(7));

  const std::vector<std::string> hosts = {any_path_on(build::kSignInHost), any_path_on(build::kWebStaticHostDevelopment),
                                          any_path_on(build::kWebStaticHostStaging),
                                          any_path_on(build::kWebStaticHostProduction)};
  auto o1 = hosts, o2 = hosts;
  o1.push_back("mailto:*");
  o2.insert(o2.end(), {"https://**", "http://**"});
  EXPECT_EQ(c.commandScopes.at(1).allowed, url_list(o1));
  EXPECT_EQ(c.commandScopes.at(6).allowed, url_list(o2));
  const auto h = url_list({any_path_on(build::kAdminApiHostStaging), any_path_on(build::kAdminApiHostDevelopment),
                           any_path_on(build::kAdminApiHostProduction), any_path_on(build::kAdminApiHost),
                           "https://*." + std::string(build::kObjectStorageDomain) + "/**",
                           any_path_on(build::kAppApiHostUs)});
  for (std::uint64_t ref : {2, 3, 4, 5}) EXPECT_EQ(c.commandScopes.at(ref).allowed, h) << ref;
  // Four copies, not one list shared.
  EXPECT_NE(&c.commandScopes.at(2).allowed, &c.commandScopes.at(3).allowed);

  ASSERT_EQ(c.globalScopes.size(), 1u);
  const auto& fs = c.globalScopes.at("fs");
  EXPECT_TRUE(fs.denied.empty());
  const std::vector<std::string> paths = {
      "$DOWNLOAD", "$DOWNLOAD/*", "$APPCONFIG", "$APPCONFIG/*", "$APPDATA", "$APPDATA/*", "$APPLOCALDATA",
      "$APPLOCALDATA/*", "$APPCACHE", "$APPCACHE/*", "$APPLOG", "$APPLOG/*", "$APPCONFIG", "$APPDATA",
      "$APPLOCALDATA", "$APPCACHE", "$APPLOG", "$APPCONFIG", "$APPCONFIG/**", "$APPDATA", "$APPDATA/**",
      "$APPLOCALDATA", "$APPLOCALDATA/**", "$APPCACHE", "$APPCACHE/**", "$APPLOG", "$APPLOG/**", "$APPCACHE",
      "$APPCACHE/*", "$APPCACHE", "$APPCACHE", "$APPCACHE/**", "$HOME/*", "$DOWNLOAD/*", "ChatMedia",
      "ChatMedia/**/*", "$APPCACHE/ChatMedia", "$APPCACHE/ChatMedia/**/*", "$APPCACHE/ChatMedia/**"};
  std::vector<Json> expected;
  for (const auto& p : paths) expected.push_back(Json{{"path", p}});
  EXPECT_EQ(fs.allowed, expected);
  std::set<Json> distinct(fs.allowed.begin(), fs.allowed.end());
  EXPECT_EQ(distinct.size(), 23u);
  EXPECT_EQ(std::count(fs.allowed.begin(), fs.allowed.end(), Json{{"path", "$APPCACHE"}}), 6);
}

TEST(Capability, ContextDumpPrintsItInItsCanonicalForm) {
  auto context = tessle::context::build_context(casement::custom_scheme_origins());
  ASSERT_TRUE(context) << context.error().message;
  using tessle::context::OrderedJson;
  auto json = tessle::context::context_json(*context);
  std::vector<std::string> top;
  for (const auto& [key, value] : json.items()) top.push_back(key);
  EXPECT_EQ(top, (std::vector<std::string>{"manifests", "capability"}));

  // The whole capability, written from the tables above, byte for byte.
  const std::map<std::string, std::vector<int>> refs = {{"plugin:http|fetch", {2}},
                                                        {"plugin:http|fetch_cancel", {3}},
                                                        {"plugin:http|fetch_read_body", {4}},
                                                        {"plugin:http|fetch_send", {5}},
                                                        {"plugin:opener|open_url", {1, 6}}};
  std::string expected = R"({"allowedCommands":[)";
  bool first_key = true;
  for (const auto& [key, count] : expected_grant_counts()) {
    expected += std::string(first_key ? "" : ",") + R"({"key":")" + key + R"(","grants":[)";
    first_key = false;
    auto ref = refs.find(key);
    for (std::size_t i = 0; i < count; ++i) {
      const std::string scope = ref == refs.end() ? "null" : std::to_string(ref->second[i]);
      expected += std::string(i ? "," : "") +
                  R"({"context":"local","windowPatterns":["main"],"webviewPatterns":[],"scopeRef":)" + scope + "}";
    }
    expected += "]}";
  }
  expected += R"(],"deniedCommands":[],"commandScopes":[)";
  const ResolvedCapability c = capability();
  for (const auto& [ref, scope] : c.commandScopes)
    expected += std::string(ref == 1 ? "" : ",") + R"({"ref":)" + std::to_string(ref) + R"(,"allowed":)" +
                Json(scope.allowed).dump() + R"(,"denied":[]})";
  expected += R"(],"globalScopes":[{"module":"fs","allowed":)" + Json(c.globalScopes.at("fs").allowed).dump() +
              R"(,"denied":[]}],"appCommandsChecked":false})";
  EXPECT_EQ(json["capability"].dump(), expected);
}
