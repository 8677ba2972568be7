// The host as a user gets it: the real executable's start-up with the GTK
// runtime, in a virtual X server with a window manager and a private D-Bus
// session of the test's own, serving a test interface build. The page plays
// one scenario per test and reports what it saw through the probe plugin.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "casement/json.hpp"
#include "core/event_registry.hpp"
#include "runtime/common/ipc_channel.hpp"
#include "support/display_session.hpp"
#include "test_support/wait.hpp"

namespace {

namespace fs = std::filesystem;
namespace channel = casement::detail::channel;
using casement::Json;
using namespace std::chrono_literals;

constexpr int kScreenWidth = 1280;

class E2E : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tessle-e2e-XXXXXX").string();
    home_ = mkdtemp(tmpl.data());
    std::string error;
    auto session = e2e::DisplaySession::start({}, &error);
    ASSERT_TRUE(session) << error;
    display_.emplace(std::move(*session));
  }

  void TearDown() override {
    host_.reset();
    if (HasFailure()) {
      std::ifstream log(home_ / "host.log");
      std::stringstream text;
      text << log.rdbuf();
      std::string all = text.str();
      if (all.size() > 8000) all = all.substr(all.size() - 8000);
      std::fprintf(stderr, "---- host output (end) ----\n%s\n", all.c_str());
    }
    display_.reset();
    std::error_code ec;
    fs::remove_all(home_, ec);
  }

  void launch(const std::string& scenario, const std::map<std::string, std::string>& extra = {}) {
    auto env = e2e::host_environment(display_->display(), home_);
    for (const auto& [key, value] : extra) env[key] = value;
    env["TESSLE_PROBE_SCENARIO"] = scenario;
    env["TESSLE_PROBE_FD"] = "3";
    std::string error;
    auto child = e2e::ChildProcess::start({"dbus-run-session", "--", PROBE_HOST_PATH}, env, home_ / "host.log", &error);
    ASSERT_TRUE(child) << error;
    host_.emplace(std::move(*child));
  }

  // The data of the page's next report, which must be `step`. `nudge`, when
  // given, is what the user does until the page reports (again every
  // second): a key or a drag that a window not yet ready lets pass.
  Json report(const std::string& step, const std::function<void()>& nudge = {}) {
    std::optional<std::string> line;
    if (nudge)
      for (int i = 0; i < 20 && !line; ++i) {
        nudge();
        line = host_->read_line(1s);
      }
    if (!line) line = host_->read_line(30s);
    if (!line) {
      ADD_FAILURE() << "no report '" << step << "' from the page";
      return Json();
    }
    Json parsed = Json::parse(*line, nullptr, false);
    EXPECT_EQ(parsed.value("step", ""), step) << *line;
    return parsed.value("data", Json());
  }

  e2e::ClientWindow main_window() {
    auto window = e2e::find_window(display_->display(), "Tessle", 10s);
    if (!window) ADD_FAILURE() << "the window Tessle is not on the screen";
    return window.value_or(e2e::ClientWindow{});
  }

  // Closing `main` as the user does ends the process with status 0.
  void close_and_expect_exit_zero() {
    auto window = main_window();
    ASSERT_NE(window.id, 0u);
    ASSERT_TRUE(e2e::request_close(display_->display(), window.id));
    auto status = host_->wait(15s);
    ASSERT_TRUE(status) << "the host kept running after main was closed";
    EXPECT_EQ(*status, 0);
  }

  fs::path home_;
  std::optional<e2e::DisplaySession> display_;
  std::optional<e2e::ChildProcess> host_;
};

TEST_F(E2E, StartsMaximizedLoadsThePageAndEndsWithStatusZeroWhenClosed) {
  launch("start");
  Json loaded = report("loaded");
  EXPECT_EQ(loaded.value("title", ""), "Tessle Chat");
  EXPECT_EQ(loaded.value("windowTitle", ""), "Tessle");
  EXPECT_EQ(loaded.value("label", ""), "main");
  EXPECT_EQ(loaded.value("url", ""), "casement://localhost/index.html");
  EXPECT_EQ(loaded.value("maximized", false), true);
  EXPECT_EQ(loaded.value("visible", false), true);

  // Maximized for the window manager too, across the whole screen.
  auto window = main_window();
  EXPECT_TRUE(window.maximized_vert && window.maximized_horz);
  EXPECT_EQ(window.width, kScreenWidth);
  EXPECT_EQ(window.icon_width, 256);  // the default window icon

  // The page is on the screen: its heading's colour shows (painting may
  // follow the load event by a few frames).
  std::string error;
  std::optional<e2e::Screenshot> shot;
  test_support::wait_until([&] {
    shot = e2e::take_screenshot(display_->display(), &error);
    return !shot || shot->contains(0xE0, 0x56, 0x49);
  });
  ASSERT_TRUE(shot) << error;
  EXPECT_TRUE(shot->contains(0xE0, 0x56, 0x49)) << "the page did not paint";
  EXPECT_TRUE(e2e::save_png(*shot, fs::path(E2E_ARTIFACTS_DIR) / "main-window.png", &error)) << error;

  // Restored, it has its configured size.
  ASSERT_TRUE(e2e::request_unmaximize(display_->display(), window.id));
  e2e::ClientWindow restored;
  test_support::wait_until([&] {
    restored = main_window();
    return !restored.maximized_horz && restored.width == 800;
  });
  EXPECT_FALSE(restored.maximized_vert || restored.maximized_horz);
  EXPECT_EQ(restored.width, 800);
  EXPECT_EQ(restored.height, 600);

  // The log plugin started with the others.
  EXPECT_TRUE(fs::exists(home_ / "data" / "com.corvantel.tessle" / "logs" / "Tessle.log"));
  close_and_expect_exit_zero();
}

std::string script_src(const std::string& policy) {
  auto at = policy.find("script-src ");
  if (at == std::string::npos) return {};
  auto end = policy.find(';', at);
  return policy.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST_F(E2E, PolicyHeaderCarriesTheScriptHashesAndAScriptOfAnUnlistedHostIsRefused) {
  launch("policy");
  Json policy = report("policy");
  const std::string csp = policy.value("csp", "");
  const std::string scripts = script_src(csp);
  EXPECT_TRUE(scripts.starts_with("script-src 'self' https://cdn.jsdelivr.net 'sha256-")) << scripts;
  ASSERT_EQ(policy["expected"].size(), 3u);
  for (const auto& hash : policy["expected"]) EXPECT_NE(scripts.find(hash.get<std::string>()), std::string::npos);
  EXPECT_TRUE(csp.starts_with("default-src 'self'; img-src ")) << csp;
  EXPECT_NE(csp.find(" ipc: "), std::string::npos);
  EXPECT_NE(csp.find(" ipc://localhost casement://localhost "), std::string::npos);
  EXPECT_EQ(policy.value("coep", ""), "require-corp");
  EXPECT_EQ(policy.value("coop", ""), "same-origin");
  EXPECT_EQ(policy.value("type", ""), "text/html");
  EXPECT_TRUE(policy.value("fallbackIsPage", false));

  // Listed scripts run (the module, the listed inline one); the unlisted
  // host's script and the unlisted inline script are refused.
  EXPECT_TRUE(policy.value("listedInlineRan", false));
  EXPECT_FALSE(policy.value("unlistedInlineRan", true));
  bool host_refused = false, inline_refused = false;
  for (const auto& v : policy["violations"]) {
    host_refused = host_refused || v.value("blockedURI", "") == "https://unlisted.example/refused.js";
    inline_refused = inline_refused || v.value("blockedURI", "") == "inline";
  }
  EXPECT_TRUE(host_refused) << policy["violations"].dump();
  EXPECT_TRUE(inline_refused) << policy["violations"].dump();
  close_and_expect_exit_zero();
}

Json ok(const Json& value) { return Json{{"ok", true}, {"value", value}}; }
Json rejected(const std::string& text) { return Json{{"ok", false}, {"value", text}}; }

TEST_F(E2E, PageCallsRoundTripWithTheOriginTheEngineReports) {
  launch("calls");
  Json calls = report("calls");
  EXPECT_EQ(calls["echo"], ok(Json{{"args", {{"n", 5}, {"nested", {{"a", {1, 2}}}}, {"text", "h\u00e9 \u2028"}}},
                                   {"origin", "casement://localhost/index.html"},
                                   {"window", "main"}}));
  EXPECT_EQ(calls["bytes"], Json({0, 1, 2, 254, 255}));
  EXPECT_EQ(calls.value("bytesType", ""), "[object ArrayBuffer]");
  EXPECT_EQ(calls["title"], ok("Tessle"));
  EXPECT_EQ(calls["unknown"], rejected("Command nope not found"));
  // Module and plugin commands pass the capability first.
  EXPECT_EQ(calls["unknownPlugin"], rejected("Command plugin:nope|x not allowed by ACL"));
  EXPECT_EQ(calls["notGranted"], rejected("Command plugin:window|minimize not allowed by ACL"));
  // A sandboxed frame inside the local page is judged by its own origin.
  EXPECT_EQ(calls["frame"].value("status", 0), 400);
  EXPECT_EQ(calls["frame"].value("body", ""), "\"Command plugin:probe|echo not allowed by ACL\"");
  close_and_expect_exit_zero();
}

TEST_F(E2E, WindowQueriesReadTheRealWindowAndItsDisplay) {
  launch("window");
  Json w = report("window");
  for (const auto& [command, answer] : w.items()) EXPECT_TRUE(answer.value("ok", false)) << command << ": " << answer;
  const Json inner = w["inner_size"]["value"], outer = w["outer_size"]["value"];
  EXPECT_GT(inner.value("width", 0), 0);
  EXPECT_GE(outer.value("width", 0), inner.value("width", 0));
  EXPECT_GE(outer.value("height", 0), inner.value("height", 0));
  EXPECT_EQ(w["webviewSize"]["value"], inner) << "the web view fills the content";
  EXPECT_GE(w["scale_factor"]["value"].get<double>(), 1.0);
  EXPECT_TRUE(w["theme"]["value"] == "light" || w["theme"]["value"] == "dark");
  EXPECT_EQ(w["is_resizable"]["value"], true);
  const Json monitors = w["available_monitors"]["value"];
  ASSERT_FALSE(monitors.empty());
  EXPECT_NE(std::find(monitors.begin(), monitors.end(), w["primary_monitor"]["value"]), monitors.end());
  EXPECT_NE(std::find(monitors.begin(), monitors.end(), w["current_monitor"]["value"]), monitors.end());
  EXPECT_GT(monitors[0]["size"].value("width", 0), 0);
  EXPECT_EQ(w["get_all_windows"]["value"], Json::array({"main"}));
  close_and_expect_exit_zero();
}

Json answer(int status, const std::string& text) { return Json{{"status", status}, {"value", Json(text).dump()}}; }

TEST_F(E2E, MalformedCallsGetClearErrorsAndTheHostKeepsRunning) {
  launch("malformed");
  Json m = report("malformed");
  EXPECT_EQ(m["notJson"], answer(400, channel::not_json_text("syntax error at byte 6")));
  EXPECT_EQ(m["notObject"], answer(400, std::string(channel::kNotObjectText)));
  EXPECT_EQ(m["hugeNumber"], answer(400, channel::not_json_text(channel::kNumberTooLargeReason)));
  EXPECT_EQ(m["noName"], answer(400, std::string(channel::kNoNameText)));
  EXPECT_EQ(m["badEscape"], answer(400, std::string(channel::kBadNameText)));
  EXPECT_EQ(m["unknownRoute"], answer(400, channel::unknown_route_text("/nowhere")));
  EXPECT_EQ(m["wrongMethod"], answer(400, channel::wrong_method_text("GET", "POST")));
  EXPECT_EQ(m["missingField"],
            rejected("invalid args `event` for command `listen`: command listen missing required key event"));
  EXPECT_EQ(m["wrongType"],
            rejected("invalid args `event` for command `emit`: invalid type: integer `5`, expected a string"));
  EXPECT_EQ(m["badEventName"], rejected(std::string("invalid args `event` for command `emit`: ") +
                                        std::string(casement::core::kBadEventNameText)));
  EXPECT_EQ(m["hugeBody"], answer(400, channel::body_too_large_text()));
  EXPECT_EQ(m["hugeName"], rejected(channel::name_too_long_text()));
  EXPECT_EQ(m["after"], ok(Json{{"args", {{"still", "here"}}},
                                {"origin", "casement://localhost/index.html"},
                                {"window", "main"}}));
  close_and_expect_exit_zero();
}

TEST_F(E2E, EventsReachThePageInOrder) {
  launch("events");
  Json e = report("events");
  EXPECT_EQ(e["sent"], Json({{"sent", 101}}));
  EXPECT_EQ(e.value("received", 0), 101);
  EXPECT_TRUE(e.value("inOrder", false));
  EXPECT_EQ(e.value("largeLength", 0), 1 << 20);
  EXPECT_TRUE(e.value("largeIntact", false));
  EXPECT_EQ(e.value("afterUnlisten", 0), 101);
  EXPECT_EQ(e["fromPage"], ok(Json{{"x", 1}}));
  EXPECT_EQ(e["toMain"], ok(Json{{"y", 2}}));
  // The page's emit reached the host's own listeners as well.
  bool native = false;
  for (const auto& n : e["native"]) native = native || n == Json{{"event", "probe:from-page"}, {"payload", {{"x", 1}}}};
  EXPECT_TRUE(native) << e["native"].dump();
  // The host's own event: `main` gained the focus again.
  EXPECT_EQ(e["reopen"], ok(nullptr));
  close_and_expect_exit_zero();
}

std::vector<std::string> lines_of(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(E2E, ClicksOnLinksToOtherOriginsGoToTheSystemsOpenerAndOthersKeepTheirDefault) {
  // The system's opener, as the host finds it on PATH: records its arguments.
  const fs::path bin = home_ / "bin", opened = home_ / "opened";
  fs::create_directories(bin);
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s %s\\n' \"$#\" \"$1\" >> '" << opened.string() << "'\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  launch("links", {{"PATH", bin.string() + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin")}});

  Json links = report("links");
  // Taken over: cancelled by the opener's script before the page's last listener saw it.
  const Json taken = {{"blank", true},       {"ctrl", true},    {"mail", true},      {"tel", true},
                      {"sameOrigin", false}, {"alt", false},    {"meta", false},     {"middle", false},
                      {"noTarget", false},   {"javascript", false}, {"file", false}, {"cancelled", true}};
  EXPECT_EQ(links["prevented"], taken);
  EXPECT_TRUE(links.value("stayed", false));

  // A click of the pointer itself on an external link, as the user gives it.
  report("pointer-ready");
  auto window = main_window();
  ASSERT_NE(window.id, 0u);
  ASSERT_TRUE(e2e::click(display_->display(), window.id, 100, 100));
  Json pointer = report("pointer");
  EXPECT_EQ(pointer, (Json{{"id", "pointer"}, {"prevented", true}, {"trusted", true}}));

  // The four within the window's scopes opened, with the URL as the one
  // argument; the telephone link was refused, the page-cancelled one never sent.
  const std::vector<std::string> expected{"1 https://other.example/blank", "1 https://other.example/ctrl",
                                          "1 https://other.example/pointer", "1 mailto:someone@example.com"};
  std::vector<std::string> runs;
  test_support::wait_until([&] {
    runs = lines_of(opened);
    return runs.size() >= expected.size();
  });
  std::sort(runs.begin(), runs.end());
  EXPECT_EQ(runs, expected);
  close_and_expect_exit_zero();
}

}  // namespace

// The attachment cache through the real web view and channel: the bytes go
// raw both ways and come back as they went.
TEST_F(E2E, KeepsTheAttachmentCacheThroughTheRealChannel) {
  launch("cache");
  Json r = report("cache");
  const fs::path dir = r.value("dir", "");
  EXPECT_EQ(dir.parent_path(), home_ / "cache") << r.dump();
  EXPECT_EQ(r.value("exists", false), true);
  EXPECT_EQ(r.value("size", 0), 10 * 1024 * 1024);
  EXPECT_EQ(r.value("isFile", false), true);
  EXPECT_EQ(r.value("same", false), true);
  EXPECT_EQ(r["listing"], Json::parse(R"([{"name":"att.bin","isDirectory":false,"isFile":true,"isSymlink":false}])"));
  EXPECT_EQ(r.value("gone", true), false);
  EXPECT_EQ(r["outside"]["ok"], false);
  EXPECT_EQ(r["outside"]["value"], "not allowed: /etc/passwd (matches no path scope entry of this window)");
  EXPECT_FALSE(fs::exists(dir / "ChatMedia"));
}

// The save dialog as a user answers it: a typed name and Enter give the
// path, which the page may then write while its neighbour stays refused;
// Escape cancels, and the page gets null.
TEST_F(E2E, ASaveDialogAnsweredByTheUserOpensThatPathAlone) {
  fs::create_directories(home_ / "Documents");
  launch("dialog");
  report("dialog-ready");
  auto dialog = e2e::find_window(display_->display(), "Save report", 15s);
  ASSERT_TRUE(dialog) << "no save dialog on the screen";
  std::this_thread::sleep_for(500ms);  // mapped and focused by the window manager
  ASSERT_TRUE(e2e::press_keys(display_->display(), {"ctrl+a"}));
  ASSERT_TRUE(e2e::type_text(display_->display(), "report.txt"));
  std::this_thread::sleep_for(500ms);  // the chooser takes the name before Enter
  ASSERT_TRUE(e2e::press_keys(display_->display(), {"Return"}));

  Json saved = report("saved");
  EXPECT_EQ(saved.value("picked", ""), (home_ / "Documents" / "report.txt").string()) << saved.dump();
  EXPECT_EQ(saved["wrote"]["ok"], true) << saved.dump();
  EXPECT_EQ(saved["neighbour"]["ok"], false);
  EXPECT_TRUE(saved["neighbour"]["value"].get<std::string>().starts_with("not allowed: "));
  std::ifstream written(home_ / "Documents" / "report.txt");
  std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "report");
  EXPECT_FALSE(fs::exists(home_ / "Documents" / "other.txt"));

  auto again = e2e::find_window(display_->display(), "Save again", 15s);
  ASSERT_TRUE(again);
  ASSERT_TRUE(e2e::wait_for_focus(display_->display(), again->id, 10s));
  EXPECT_EQ(report("cancelled", [&] { e2e::press_keys(display_->display(), {"Escape"}); })["cancelled"], nullptr);
}

// A file dragged from another program's window onto the view reaches the
// page's listener with its path, and the page may read it.
TEST_F(E2E, AFileDroppedOnTheViewReachesThePage) {
  const fs::path file = home_ / "Pictures" / "note.txt";
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "dropped";
  launch("drop");
  report("drop-ready");
  auto main = main_window();
  ASSERT_NE(main.id, 0u);
  auto env = e2e::host_environment(display_->display(), home_);
  std::string error;
  auto source = e2e::ChildProcess::start({DRAG_SOURCE_PATH, file.string()}, env, home_ / "source.log", &error);
  ASSERT_TRUE(source) << error;
  auto from = e2e::find_window(display_->display(), "drag source", 10s);
  ASSERT_TRUE(from) << "the drag source did not show";
  // Dragged again until the page has its drop: a drag before the source is
  // ready for the button goes nowhere.
  Json dropped = report("dropped", [&] {
    e2e::drag(display_->display(), from->id, from->width / 2, from->height / 2, main.id, main.width - 200,
              main.height - 200);
  });
  EXPECT_EQ(dropped["enter"]["paths"], Json::array({file.string()})) << dropped.dump();
  EXPECT_EQ(dropped["drop"]["paths"], Json::array({file.string()}));
  EXPECT_TRUE(dropped["drop"]["position"].contains("x"));
  EXPECT_EQ(dropped["read"]["value"], "dropped");
}
