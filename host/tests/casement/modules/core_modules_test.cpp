// The shell's event and window modules, called as the page calls them, on the
// display-less runtime.

#include <gtest/gtest.h>

#include <thread>

#include "casement/app.hpp"
#include "casement/runtime/mock.hpp"
#include "core/app_core.hpp"
#include "modules/core_modules.hpp"
#include "test_support/shell.hpp"

namespace {

using casement::Invoke;
using casement::InvokeResponse;
using casement::Json;
namespace mock = casement::runtime::mock;

class CoreModules : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::ShellSpec spec{.allow_all = true};
    casement::WindowSettings other;
    other.label = "other";
    other.title = "Other";
    spec.context.config.windows.push_back(other);
    app = test_support::make_shell(std::move(spec));
    ASSERT_TRUE(app);
    sys = &app->system();
  }

  InvokeResponse call(const std::string& command, Json args) {
    return sys->invoke_wait("main", command, std::move(args));
  }
  static Json value(const InvokeResponse& r) { return std::get<Json>(r.value); }
  // The answer's text when rejected.
  static std::string error(const InvokeResponse& r) {
    EXPECT_FALSE(r.ok);
    return r.ok ? "" : value(r).get<std::string>();
  }

  std::unique_ptr<test_support::RunningApp> app;
  mock::System* sys = nullptr;
};

TEST_F(CoreModules, ListenRegistersTheWebViewAndUnlistenRemovesIt) {
  auto& events = casement::core::Access::core(app->handle()).events().pages();
  auto first = call("plugin:event|listen", {{"event", "tessle:app-reopen"}, {"handler", 7}});
  ASSERT_TRUE(first.ok);
  auto second = call("plugin:event|listen", {{"event", "tessle:app-reopen"}});
  ASSERT_TRUE(second.ok);
  EXPECT_NE(value(first), value(second));
  EXPECT_TRUE(events.listens("main", "tessle:app-reopen"));
  EXPECT_FALSE(events.listens("other", "tessle:app-reopen"));
  EXPECT_FALSE(events.listens("main", "single-instance"));

  EXPECT_TRUE(call("plugin:event|unlisten", {{"event", "tessle:app-reopen"}, {"eventId", value(first)}}).ok);
  EXPECT_TRUE(events.listens("main", "tessle:app-reopen"));
  EXPECT_TRUE(call("plugin:event|unlisten", {{"event", "tessle:app-reopen"}, {"eventId", value(second)}}).ok);
  EXPECT_FALSE(events.listens("main", "tessle:app-reopen"));
  // Again, or an id that never was: nothing to do, no error.
  EXPECT_TRUE(call("plugin:event|unlisten", {{"event", "tessle:app-reopen"}, {"eventId", value(second)}}).ok);
}

TEST_F(CoreModules, EmitReachesNativeListenersAndEveryPageEmitToOnlyItsTarget) {
  std::vector<std::string> native;
  std::mutex mutex;
  app->handle().listen_any([&](const std::string& e, const Json&) {
    std::lock_guard lock(mutex);
    native.push_back(e);
  });
  ASSERT_TRUE(call("plugin:event|emit", {{"event", "a:one"}, {"payload", {{"x", 1}}}}).ok);
  ASSERT_TRUE(call("plugin:event|emit_to", {{"target", "other"}, {"event", "a:two"}}).ok);
  ASSERT_TRUE(call("plugin:event|emit_to", {{"target", {{"kind", "WebviewWindow"}, {"label", "main"}}},
                                            {"event", "a:three"}, {"payload", 3}})
                  .ok);
  ASSERT_TRUE(call("plugin:event|emit_to", {{"target", {{"kind", "Any"}}}, {"event", "a:four"}}).ok);
  app->settle();
  std::vector<std::string> seen;
  for (const auto& e : sys->events()) seen.push_back(e.window + " " + e.name + " " + e.payload.dump());
  EXPECT_EQ(seen, (std::vector<std::string>{"main a:one {\"x\":1}", "other a:one {\"x\":1}", "other a:two null",
                                            "main a:three 3", "main a:four null", "other a:four null"}));
  std::lock_guard lock(mutex);
  EXPECT_EQ(native, (std::vector<std::string>{"a:one", "a:four"}));
}

TEST_F(CoreModules, EventArgumentsAreCheckedWithTheShellsErrorText) {
  const std::pair<Json, std::string> cases[] = {
      {{{"cmd", "listen"}},
       "invalid args `event` for command `listen`: command listen missing required key event"},
      {{{"cmd", "listen"}, {"event", nullptr}},
       "invalid args `event` for command `listen`: invalid type: null, expected a string"},
      {{{"cmd", "emit"}, {"event", "has space"}},
       "invalid args `event` for command `emit`: Event name must include only alphanumeric characters, `-`, `/`, "
       "`:` and `_`."},
      {{{"cmd", "emit"}, {"event", ""}},
       "invalid args `event` for command `emit`: Event name must include only alphanumeric characters, `-`, `/`, "
       "`:` and `_`."},
      {{{"cmd", "unlisten"}, {"event", "a"}},
       "invalid args `eventId` for command `unlisten`: command unlisten missing required key eventId"},
      {{{"cmd", "unlisten"}, {"event", "a"}, {"eventId", -1}},
       "invalid args `eventId` for command `unlisten`: invalid value: integer `-1`, expected u64"},
      {{{"cmd", "unlisten"}, {"event", "a"}, {"eventId", "1"}},
       "invalid args `eventId` for command `unlisten`: invalid type: string \"1\", expected u64"},
      {{{"cmd", "emit_to"}, {"event", "a"}},
       "invalid args `target` for command `emit_to`: command emit_to missing required key target"},
      {{{"cmd", "emit_to"}, {"event", "a"}, {"target", 2.5}},
       "invalid args `target` for command `emit_to`: invalid type: floating point `2.5`, expected a window label"},
      {{{"cmd", "emit_to"}, {"event", "a"}, {"target", {{"kind", "Window"}}}},
       "invalid args `target` for command `emit_to`: invalid type: map, expected a window label"},
  };
  for (const auto& [args, text] : cases) {
    Json a = args;
    std::string command = "plugin:event|" + a["cmd"].get<std::string>();
    a.erase("cmd");
    EXPECT_EQ(error(call(command, a)), text) << command << " " << a.dump();
  }
  EXPECT_EQ(error(call("plugin:event|nope", Json::object())), "Command plugin:event|nope not found");
}

TEST_F(CoreModules, WindowCommandsActOnTheCallingWindowOrTheNamedOne) {
  EXPECT_EQ(value(call("plugin:window|title", Json::object())), "Test");
  EXPECT_EQ(value(call("plugin:window|title", {{"label", "other"}})), "Other");
  EXPECT_TRUE(call("plugin:window|set_title", {{"value", "Renamed"}}).ok);
  EXPECT_EQ(value(call("plugin:window|title", Json::object())), "Renamed");
  EXPECT_EQ(value(call("plugin:window|is_minimized", Json::object())), false);
  EXPECT_TRUE(call("plugin:window|minimize", Json::object()).ok);
  EXPECT_EQ(value(call("plugin:window|is_minimized", Json::object())), true);
  sys->clear_journal();
  for (const char* c : {"show", "unminimize", "set_focus"}) EXPECT_TRUE(call(std::string("plugin:window|") + c, {}).ok);
  EXPECT_EQ(sys->journal(), (std::vector<std::string>{"main:show", "main:unminimize", "main:set_focus"}));
  EXPECT_EQ(value(call("plugin:window|is_focused", Json::object())), true);
  EXPECT_EQ(value(call("plugin:window|is_focused", {{"label", "other"}})), false);

  EXPECT_EQ(error(call("plugin:window|show", {{"label", "nowhere"}})), "window not found");
  EXPECT_EQ(error(call("plugin:window|show", {{"label", 3}})),
            "invalid args `label` for command `show`: invalid type: integer `3`, expected a string");
  EXPECT_EQ(error(call("plugin:window|set_title", Json::object())),
            "invalid args `value` for command `set_title`: command set_title missing required key value");
  EXPECT_EQ(error(call("plugin:window|center", Json::object())), "Command plugin:window|center not found");
}

TEST_F(CoreModules, AClosedWindowTakesItsListenersWithIt) {
  ASSERT_TRUE(call("plugin:event|listen", {{"event", "x"}}).ok);
  auto& events = casement::core::Access::core(app->handle()).events().pages();
  EXPECT_TRUE(events.listens("main", "x"));
  sys->user_close("other");
  app->settle();
  EXPECT_TRUE(events.listens("main", "x"));
  // The last window: the loop ends with status 0.
  sys->user_close("main");
  EXPECT_EQ(app->join(), 0);
  EXPECT_FALSE(events.listens("main", "x"));
}

}  // namespace

TEST_F(CoreModules, WindowQueriesAnswerFromTheWindowAndItsScreen) {
  auto size = call("plugin:window|inner_size", Json::object());
  ASSERT_TRUE(size.ok) << value(size);
  EXPECT_EQ(value(size), (Json{{"width", sys->window("main")->width}, {"height", sys->window("main")->height}}));
  EXPECT_EQ(value(call("plugin:window|get_all_windows", Json::object())), (Json{"main", "other"}));
  EXPECT_EQ(value(call("plugin:window|theme", Json::object())), "light");
  EXPECT_EQ(value(call("plugin:window|scale_factor", Json::object())), 1.0);
  const Json monitor = value(call("plugin:window|primary_monitor", Json::object()));
  EXPECT_EQ(monitor["size"], (Json{{"width", 1920}, {"height", 1080}}));
  EXPECT_EQ(value(call("plugin:window|current_monitor", Json::object())), monitor);
  EXPECT_EQ(value(call("plugin:window|available_monitors", Json::object())), Json::array({monitor}));
  // A point on the screen finds it; one beside it finds none.
  EXPECT_EQ(value(call("plugin:window|monitor_from_point", {{"x", 1919.5}, {"y", 0}})), monitor);
  EXPECT_EQ(value(call("plugin:window|monitor_from_point", {{"x", 1920}, {"y", 0}})), nullptr);
  EXPECT_EQ(error(call("plugin:window|monitor_from_point", {{"x", 1}})),
            "invalid args `y` for command `monitor_from_point`: command monitor_from_point missing required key y");

  // The title bar's double click: maximized, then back.
  ASSERT_TRUE(call("plugin:window|internal_toggle_maximize", Json::object()).ok);
  EXPECT_TRUE(sys->window("main")->maximized);
  ASSERT_TRUE(call("plugin:window|internal_toggle_maximize", Json::object()).ok);
  EXPECT_FALSE(sys->window("main")->maximized);
  EXPECT_EQ(error(call("plugin:window|create", {{"options", {{"label", "x"}}}})), casement::detail::kCreateWindowText);
}

TEST_F(CoreModules, WebviewAppAndTheModulesWithNothingToActOnAnswer) {
  EXPECT_EQ(value(call("plugin:webview|get_all_webviews", Json::object())),
            (Json{{{"windowLabel", "main"}, {"label", "main"}}, {{"windowLabel", "other"}, {"label", "other"}}}));
  EXPECT_EQ(value(call("plugin:webview|webview_position", Json::object())), (Json{{"x", 0}, {"y", 0}}));
  EXPECT_EQ(value(call("plugin:webview|webview_size", Json::object())), value(call("plugin:window|inner_size", Json::object())));
  EXPECT_EQ(value(call("plugin:app|name", Json::object())), "Test");
  EXPECT_EQ(value(call("plugin:app|identifier", Json::object())), "com.example.test");
  EXPECT_EQ(value(call("plugin:app|version", Json::object())), "0.0.0");
  EXPECT_EQ(error(call("plugin:tray|new", Json::object())), "tray: new is not available: this program has no tray icon");
  EXPECT_EQ(error(call("plugin:menu|popup", Json::object())), "menu: popup is not available: this program has no native menus");
  EXPECT_EQ(error(call("plugin:image|size", Json::object())),
            "image: size is not available: this program keeps no images for the page");
  EXPECT_EQ(error(call("plugin:tray|no_such_command", Json::object())), "Command plugin:tray|no_such_command not found");
}
