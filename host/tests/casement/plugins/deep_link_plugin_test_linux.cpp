#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "casement/plugins/deep_link.hpp"
#include "plugins/deep_link/desktop_entry.hpp"
#include "test_support/shell.hpp"
#include "test_support/temp_dir.hpp"

namespace fs = std::filesystem;
using casement::Json;
using namespace casement::plugins;
using test_support::RunningApp;

namespace {

const std::vector<std::string> kSchemes{"corvantel-tessle-prod"};
const Json kSettings = {{"desktop", {{"schemes", {"corvantel-tessle-prod"}}}}};

// The plugin alone, with these settings, in an app whose page may call it.
casement::Result<casement::App> build(casement::CommandLine command_line, Json settings,
                                      const std::shared_ptr<casement::runtime::mock::System>& system,
                                      std::shared_ptr<deep_link::DeepLink>* plugin = nullptr) {
  auto made = deep_link::make({.command_line = std::move(command_line)});
  if (plugin) *plugin = made;
  test_support::ShellSpec spec{.plugins = {made}, .allow_all = true};
  spec.context.config.productName = "Tessle";
  spec.context.config.plugins["deep-link"] = std::move(settings);
  return test_support::build_shell(spec, system);
}

struct Started {
  std::unique_ptr<RunningApp> app;
  std::shared_ptr<deep_link::DeepLink> plugin;
};

Started start(casement::CommandLine command_line = {"/opt/tessle"}, Json settings = kSettings) {
  auto system = casement::runtime::mock::System::create();
  Started started;
  auto app = build(std::move(command_line), std::move(settings), system, &started.plugin);
  EXPECT_TRUE(app) << app.error().message;
  if (app) started.app = std::make_unique<RunningApp>(std::move(*app), system);
  return started;
}

casement::InvokeResponse call(RunningApp& app, const std::string& command, Json args = Json::object()) {
  return app.system().invoke_wait("main", "plugin:deep-link|" + command, std::move(args));
}

Json value(const casement::InvokeResponse& r) { return std::get<Json>(r.value); }

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(DeepLinkStep, OnlyASingleArgumentOfAConfiguredSchemeCounts) {
  struct Case {
    casement::CommandLine command_line;
    std::optional<std::string> link;
  };
  const Case cases[] = {
      {{"/opt/tessle", "corvantel-tessle-prod://auth"}, "corvantel-tessle-prod://auth"},
      {{"/opt/tessle", "corvantel-tessle-prod://chat/redirect?code=1&state=2"},
       "corvantel-tessle-prod://chat/redirect?code=1&state=2"},
      {{"/opt/tessle", "corvantel-tessle-prod://auth#id_token=a.b.c"}, "corvantel-tessle-prod://auth#id_token=a.b.c"},
      {{"/opt/tessle", "CORVANTEL-TESSLE-PROD://auth"}, "corvantel-tessle-prod://auth"},  // schemes ignore case
      {{"/opt/tessle", "corvantel-tessle-prod:"}, "corvantel-tessle-prod:"},
      // A control in the host is escaped: printed raw it would read back as another host.
      {{"/opt/tessle", "corvantel-tessle-prod://open\x01:"}, "corvantel-tessle-prod://open%01"},
      {{"/opt/tessle", "corvantel-tessle-prod://auth", "x"}, std::nullopt},  // two arguments
      {{"/opt/tessle", "https://example.com/"}, std::nullopt},               // another scheme
      {{"/opt/tessle", "corvantel-tessle-dev://auth"}, std::nullopt},
      {{"/opt/tessle", "not a url"}, std::nullopt},
      {{"/opt/tessle", ""}, std::nullopt},
      {{"/opt/tessle"}, std::nullopt},
      {{"corvantel-tessle-prod://auth"}, std::nullopt},  // the program path is never the link
      {{}, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(deep_link::link_in(c.command_line, kSchemes), c.link) << testing::PrintToString(c.command_line);
}

TEST(DeepLinkPlugin, CurrentIsTheLatestMatchingLinkNullBeforeAny) {
  auto [app, plugin] = start();
  ASSERT_TRUE(app);
  EXPECT_EQ(value(call(*app, "get_current")), Json(nullptr));

  app->system().clear_events();
  bool taken[4];
  app->system().post_and_wait([&, &app = app, &plugin = plugin] {
    taken[0] = plugin->take_command_line(app->handle(), {"/opt/tessle", "corvantel-tessle-prod://one"});
    taken[1] = plugin->take_command_line(app->handle(), {"/opt/tessle", "corvantel-tessle-prod://two"});
    taken[2] = plugin->take_command_line(app->handle(), {"/opt/tessle", "other://three"});
    taken[3] = plugin->take_command_line(app->handle(), {"/opt/tessle", "corvantel-tessle-prod://four", "x"});
  });
  app->settle();
  EXPECT_TRUE(taken[0] && taken[1]);
  EXPECT_FALSE(taken[2] || taken[3]);
  EXPECT_EQ(plugin->current(), "corvantel-tessle-prod://two");
  auto r = call(*app, "get_current");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(value(r), Json::array({"corvantel-tessle-prod://two"}));

  // Each link that matched told the page, with a one-element array.
  auto events = app->system().events();
  ASSERT_EQ(events.size(), 2u);
  for (auto& e : events) EXPECT_EQ(e.name, deep_link::kNewUrlEvent);
  EXPECT_EQ(events[0].payload, Json::array({"corvantel-tessle-prod://one"}));
  EXPECT_EQ(events[1].payload, Json::array({"corvantel-tessle-prod://two"}));
}

TEST(DeepLinkPlugin, FirstLaunchTakesItsOwnCommandLine) {
  auto [app, plugin] = start({"/opt/tessle", "corvantel-tessle-prod://auth"});
  ASSERT_TRUE(app);
  EXPECT_EQ(value(call(*app, "get_current")), Json::array({"corvantel-tessle-prod://auth"}));
  // Invalid UTF-8 on the command line becomes replacement characters, which
  // the host carries percent-encoded.
  auto [app2, plugin2] = start({"/opt/tessle", "corvantel-tessle-prod://a\xFF"});
  ASSERT_TRUE(app2);
  EXPECT_EQ(plugin2->current(), "corvantel-tessle-prod://a%EF%BF%BD");
}

TEST(DeepLinkPlugin, Settings) {
  {  // No settings: no scheme of its own, so nothing matches.
    auto [app, plugin] = start({"/opt/tessle", "corvantel-tessle-prod://auth"}, nullptr);
    ASSERT_TRUE(app);
    EXPECT_FALSE(plugin->current());
  }
  for (const Json& bad : {Json("x"), Json{{"desktop", "x"}}, Json{{"desktop", {{"schemes", "x"}}}},
                          Json{{"desktop", {{"schemes", {1}}}}}}) {
    auto app = build({"/opt/tessle"}, bad, casement::runtime::mock::System::create());
    ASSERT_FALSE(app) << bad;
    EXPECT_TRUE(app.error().message.starts_with("plugin deep-link failed to initialise: the deep-link setting"))
        << app.error().message;
  }
}

class DeepLinkRegistration : public ::testing::Test {
 protected:
  test_support::TempDir tmp;
  test_support::ScopedEnv data{"XDG_DATA_HOME", (tmp.path() / "data").string()};
  test_support::ScopedEnv config{"XDG_CONFIG_HOME", (tmp.path() / "config").string()};
  fs::path entry() const { return tmp.path() / "data/applications/com.example.test-corvantel-tessle-prod.desktop"; }
  fs::path mimeapps() const { return tmp.path() / "config/mimeapps.list"; }
};

TEST_F(DeepLinkRegistration, RegisterMakesThisProgramTheDefaultAndUnregisterUndoesIt) {
  fs::create_directories(mimeapps().parent_path());
  const std::string others =
      "[Default Applications]\n"
      "text/html=browser.desktop;\n"
      "x-scheme-handler/corvantel-tessle-prod=someone-else.desktop;\n"
      "\n"
      "[Added Associations]\n"
      "image/png=viewer.desktop;\n";
  std::ofstream(mimeapps()) << others;

  auto [app, plugin] = start();
  ASSERT_TRUE(app);
  const Json scheme = {{"protocol", "corvantel-tessle-prod"}};
  EXPECT_EQ(value(call(*app, "is_registered", scheme)), Json(false));

  auto r = call(*app, "register", scheme);
  ASSERT_TRUE(r.ok) << value(r);
  EXPECT_EQ(value(r), Json(nullptr));
  const std::string exe = fs::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(read(entry()),
            "[Desktop Entry]\nType=Application\nName=Tessle\nExec=" + *deep_link::desktop_exec_argument(exe) +
                " %u\nTerminal=false\nNoDisplay=true\nMimeType=x-scheme-handler/corvantel-tessle-prod;\n");
  EXPECT_EQ(read(mimeapps()),
            "[Default Applications]\n"
            "text/html=browser.desktop;\n"
            "x-scheme-handler/corvantel-tessle-prod=com.example.test-corvantel-tessle-prod.desktop;\n"
            "\n"
            "[Added Associations]\n"
            "image/png=viewer.desktop;\n");
  EXPECT_EQ(value(call(*app, "is_registered", scheme)), Json(true));

  r = call(*app, "unregister", scheme);
  ASSERT_TRUE(r.ok) << value(r);
  EXPECT_FALSE(fs::exists(entry()));
  EXPECT_EQ(read(mimeapps()),
            "[Default Applications]\n"
            "text/html=browser.desktop;\n"
            "\n"
            "[Added Associations]\n"
            "image/png=viewer.desktop;\n");
  EXPECT_EQ(value(call(*app, "is_registered", scheme)), Json(false));
}

TEST_F(DeepLinkRegistration, WithoutAListFileOneIsMade) {
  auto [app, plugin] = start();
  ASSERT_TRUE(app);
  ASSERT_TRUE(call(*app, "register", {{"protocol", "corvantel-tessle-prod"}}).ok);
  EXPECT_EQ(read(mimeapps()),
            "[Default Applications]\n"
            "x-scheme-handler/corvantel-tessle-prod=com.example.test-corvantel-tessle-prod.desktop;\n");
  EXPECT_EQ(value(call(*app, "is_registered", {{"protocol", "corvantel-tessle-prod"}})), Json(true));
}

TEST_F(DeepLinkRegistration, OnlyConfiguredSchemesAndReadableArguments) {
  auto [app, plugin] = start();
  ASSERT_TRUE(app);
  struct Case {
    const char* command;
    Json args;
    const char* error;
  };
  const Case cases[] = {
      {"register", {{"protocol", "https"}}, "the scheme `https` is not a deep-link scheme of this application"},
      {"is_registered", {{"protocol", "mailto"}}, "the scheme `mailto` is not a deep-link scheme of this application"},
      {"unregister", {{"protocol", "corvantel-tessle-dev"}},
       "the scheme `corvantel-tessle-dev` is not a deep-link scheme of this application"},
      {"register", Json::object(), "invalid args `protocol` for command `register`: missing field `protocol`"},
      {"register", {{"protocol", 1}}, "invalid args `protocol` for command `register`: expected a string"},
  };
  for (const auto& c : cases) {
    auto r = call(*app, c.command, c.args);
    EXPECT_FALSE(r.ok) << c.command;
    EXPECT_EQ(value(r), Json(c.error));
  }
  EXPECT_FALSE(fs::exists(tmp.path() / "data"));
  EXPECT_FALSE(fs::exists(mimeapps()));
  EXPECT_EQ(value(call(*app, "nope")), Json("Command plugin:deep-link|nope not found"));
}

TEST(DesktopExec, QuotesAndEscapesWhatTheEntryWouldReadOtherwise) {
  struct Case {
    const char* path;
    const char* written;
  };
  const Case cases[] = {
      {"/opt/tessle/tessle", "/opt/tessle/tessle"},
      {"/home/u/My Apps/tessle", "\"/home/u/My Apps/tessle\""},
      {"/opt/a\"b$c`d", "\"/opt/a\\\\\"b\\\\$c\\\\`d\""},
      {"/opt/a\\b", "\"/opt/a\\\\\\\\b\""},
      {"/opt/100%/t", "/opt/100%%/t"},
  };
  for (const auto& c : cases) EXPECT_EQ(deep_link::desktop_exec_argument(c.path), c.written) << c.path;
  EXPECT_FALSE(deep_link::desktop_exec_argument("/opt/a\nb"));
}
