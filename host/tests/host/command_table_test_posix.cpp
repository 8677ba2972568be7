// Every command the capability grants the page, called through the headless
// driver as the page would call it: each answers (its result, or a text that
// says why not) within a second, and none is "not found".
//
// Left out: the files, path, dialog and updater commands and resources|close
// (their own suites), and process|exit and process|restart, which end the
// driver (the restart suite runs them).

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "casement/json.hpp"
#include "context/capability.hpp"
#include "context/manifests.hpp"
#include "test_support/child_process.hpp"
#include "test_support/temp_dir.hpp"

using casement::Json;

namespace {

const std::set<std::string> kElsewhere = {"fs", "path", "dialog", "updater", "resources"};
const std::set<std::string> kEndsTheDriver = {"plugin:process|exit", "plugin:process|restart"};

std::vector<std::string> granted_commands() {
  auto capability = tessle::context::make_capability(tessle::context::make_manifest_table());
  std::vector<std::string> keys, last;
  if (!capability) return keys;
  for (const auto& [key, grants] : capability->allowedCommands) {
    std::string module = key.substr(7, key.find('|') - 7);  // after "plugin:"
    if (kElsewhere.contains(module) || kEndsTheDriver.contains(key)) continue;
    // Closing `main` last: the driver's second window keeps it running.
    (key == "plugin:window|close" ? last : keys).push_back(key);
  }
  keys.insert(keys.end(), last.begin(), last.end());
  return keys;
}

}  // namespace

TEST(CommandTable, EveryGrantedCommandAnswersWithinASecond) {
  test_support::TempDir home;
  test_support::ChildProcess::Options options;
  options.argv = {HEADLESS_PATH, "--second-window", "spare"};
  options.env = {{"HOME", home.path().string()},
                 {"XDG_DATA_HOME", (home.path() / "data").string()},
                 {"XDG_CONFIG_HOME", (home.path() / "config").string()},
                 {"XDG_RUNTIME_DIR", home.path().string()},
                 {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home.path() / "no-bus").string()}};
  test_support::ChildProcess driver(options);
  ASSERT_TRUE(driver.started());

  const auto commands = granted_commands();
  ASSERT_GT(commands.size(), 100u);
  int id = 0;
  for (const auto& command : commands) {
    SCOPED_TRACE(command);
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(driver.write(Json{{"id", ++id}, {"cmd", command}}.dump() + "\n"));
    std::optional<Json> answer;
    while (auto line = driver.read_line(2000)) {
      auto j = Json::parse(*line, nullptr, false);
      if (j.is_object() && j.value("id", -1) == id) {
        answer = j;
        break;
      }
    }
    ASSERT_TRUE(answer) << "no answer";
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(1));
    if (!(*answer)["ok"].get<bool>()) {
      const Json& why = (*answer)["value"];
      ASSERT_TRUE(why.is_string()) << why;
      EXPECT_FALSE(why.get<std::string>().empty());
      EXPECT_EQ(why.get<std::string>().find("not found"), std::string::npos) << why;
      EXPECT_EQ(why.get<std::string>().find("not allowed"), std::string::npos) << why;
    }
  }
  driver.close_stdin();
  EXPECT_EQ(driver.wait(), 0);
}
