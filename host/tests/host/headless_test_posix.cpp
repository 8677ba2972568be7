#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "casement/json.hpp"
#include "test_support/child_process.hpp"
#include "test_support/notification_server.hpp"
#include "test_support/private_bus.hpp"
#include "test_support/temp_dir.hpp"

namespace {

struct Run {
  int status;
  std::vector<casement::Json> lines;
};

// Runs the headless driver on `input` in a private home.
Run run_headless(const std::string& input, const std::string& options = "") {
  test_support::TempDir tmp;
  auto in = tmp.path() / "in.jsonl";
  std::ofstream(in) << input;
  auto out = tmp.path() / "out.jsonl";
  std::string cmd = "env HOME=" + tmp.path().string() + " XDG_DATA_HOME=" + tmp.path().string() +
                    "/data XDG_RUNTIME_DIR=" + tmp.path().string() + " " + HEADLESS_PATH + " " + options + " < " +
                    in.string() + " > " + out.string() + " 2>/dev/null";
  int rc = std::system(cmd.c_str());
  Run run{WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, {}};
  std::ifstream lines(out);
  std::string line;
  while (std::getline(lines, line)) run.lines.push_back(casement::Json::parse(line));
  return run;
}

std::vector<casement::Json> answers(const Run& run) {
  std::vector<casement::Json> out;
  for (auto& l : run.lines)
    if (l.contains("id")) out.push_back(l);
  return out;
}

}  // namespace

TEST(Headless, AnswersEachCallByIdAndEndsCleanlyAtEndOfInput) {
  auto run = run_headless(
      R"({"id":1,"window":"main","origin":"local","cmd":"no_such_command","args":{}})"
      "\n"
      R"({"id":"two","cmd":"Set_taskbar_badge"})"
      "\n"
      "not json\n"
      R"({"id":4,"window":"other","cmd":"x"})"
      "\n");
  EXPECT_EQ(run.status, 0);
  // Calls are answered from the main thread, lines that are no call at once:
  // the answers are matched by id, not by position.
  std::map<std::string, casement::Json> a;
  for (auto& answer : answers(run)) a[answer["id"].dump()] = answer;
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a["1"], (casement::Json{{"id", 1}, {"ok", false}, {"value", "Command no_such_command not found"}}));
  EXPECT_EQ(a["\"two\""],
            (casement::Json{{"id", "two"}, {"ok", false}, {"value", "Command Set_taskbar_badge not found"}}));
  EXPECT_FALSE(a["null"]["ok"].get<bool>());
  EXPECT_FALSE(a["4"]["ok"].get<bool>());
}

TEST(Headless, EmitsTheReadyEventAndEndsOnEmptyInput) {
  auto run = run_headless("");
  EXPECT_EQ(run.status, 0);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines[0], (casement::Json{{"event", "tessle:app-reopen"}, {"payload", nullptr}}));
}

TEST(Headless, HelpDocumentsTheLineFormat) {
  test_support::TempDir tmp;
  std::string cmd = std::string(HEADLESS_PATH) + " --help > " + (tmp.path() / "help").string();
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::stringstream help;
  help << std::ifstream(tmp.path() / "help").rdbuf();
  for (const char* word : {"\"id\"", "\"window\"", "\"origin\"", "\"cmd\"", "\"args\"", "\"ok\"", "\"event\""})
    EXPECT_NE(help.str().find(word), std::string::npos) << word;
}

namespace {

using casement::Json;

// The whole host on the display-less runtime, driven as a script would.
class HeadlessCommands : public ::testing::Test {
 protected:
  test_support::TempDir home;
  test_support::PrivateBus bus;

  std::unique_ptr<test_support::ChildProcess> start(std::vector<std::string> options = {}) {
    std::vector<std::string> argv{HEADLESS_PATH};
    argv.insert(argv.end(), options.begin(), options.end());
    const std::string h = home.path().string();
    return std::make_unique<test_support::ChildProcess>(test_support::ChildProcess::Options{
        .argv = argv,
        .env = {{"HOME", h},
                {"XDG_DATA_HOME", h + "/data"},
                {"XDG_CONFIG_HOME", h + "/config"},
                {"XDG_CACHE_HOME", h + "/cache"},
                {"XDG_RUNTIME_DIR", h},
                {"DBUS_SESSION_BUS_ADDRESS", bus.address()}}});
  }

  // What the driver writes until it ends, line by line.
  static std::vector<std::string> rest(test_support::ChildProcess& driver) {
    std::vector<std::string> lines;
    std::istringstream all(driver.read_rest());
    for (std::string line; std::getline(all, line);) lines.push_back(line);
    return lines;
  }

  // The next line that is not the app's own reopen event (sent at start and
  // whenever `main` gains the focus).
  static Json next(test_support::ChildProcess& driver) {
    while (auto line = driver.read_line()) {
      auto j = Json::parse(*line, nullptr, false);
      if (!(j.is_object() && j.value("event", "") == "tessle:app-reopen")) return j;
    }
    return nullptr;
  }

  // The answer to the call with `id`, among the driver's lines.
  static Json answer(const std::vector<std::string>& lines, int id) {
    for (const auto& l : lines) {
      auto j = Json::parse(l, nullptr, false);
      if (j.is_object() && j.contains("id") && j["id"] == id) return j;
    }
    return nullptr;
  }
};

TEST_F(HeadlessCommands, AnswersOfTheThreeCommands) {
  auto driver = start();
  driver->write(R"({"id":1,"cmd":"set_dock_badge","args":{"label":"4"}})"
                "\n"
                R"({"id":2,"cmd":"set_dock_badge","args":{"label":4}})"
                "\n"
                R"({"id":3,"cmd":"set_taskbar_badge","args":{"count":4}})"
                "\n"
                R"({"id":4,"cmd":"set_taskbar_badge","args":{"count":-1}})"
                "\n"
                R"({"id":5,"cmd":"set_taskbar_badge","args":{}})"
                "\n"
                R"({"id":6,"cmd":"send_native_notification","args":{}})"
                "\n"
                R"({"id":7,"cmd":"send_native_notification","args":{"payload":[]}})"
                "\n"
                R"({"id":8,"cmd":"Set_Taskbar_Badge","args":{}})"
                "\n");
  driver->close_stdin();
  auto lines = rest(*driver);
  EXPECT_EQ(driver->wait(), 0);
  EXPECT_EQ(answer(lines, 1), Json::parse(R"({"id":1,"ok":true,"value":null})"));
  EXPECT_EQ(answer(lines, 2)["value"],
            "invalid args `label` for command `set_dock_badge`: invalid type: integer `4`, expected a string");
  EXPECT_EQ(answer(lines, 3), Json::parse(R"({"id":3,"ok":true,"value":null})"));
  EXPECT_EQ(answer(lines, 4)["value"],
            "invalid args `count` for command `set_taskbar_badge`: invalid value: integer `-1`, expected u32");
  EXPECT_EQ(answer(lines, 5), Json::parse(R"({"id":5,"ok":true,"value":null})"));
  EXPECT_EQ(answer(lines, 6)["value"],
            "invalid args `payload` for command `send_native_notification`: command send_native_notification missing "
            "required key payload");
  EXPECT_EQ(answer(lines, 7)["value"],
            "invalid args `payload` for command `send_native_notification`: invalid length 0, expected struct "
            "TessleNotificationPayload with 10 elements");
  EXPECT_EQ(answer(lines, 8), Json::parse(R"({"id":8,"ok":false,"value":"Command Set_Taskbar_Badge not found"})"));
}

TEST_F(HeadlessCommands, WindowNotFoundOnceMainIsClosed) {
  auto driver = start({"--second-window", "probe"});
  driver->write(R"({"id":1,"window":"main","user":"close"})"
                "\n"
                R"({"id":2,"window":"probe","cmd":"set_taskbar_badge","args":{"count":1}})"
                "\n"
                R"({"id":3,"window":"probe","cmd":"set_taskbar_badge","args":{}})"
                "\n"
                R"({"id":4,"window":"probe","cmd":"set_dock_badge","args":{}})"
                "\n");
  driver->close_stdin();
  auto lines = rest(*driver);
  EXPECT_EQ(driver->wait(), 0);
  EXPECT_EQ(answer(lines, 2), Json::parse(R"({"id":2,"ok":false,"value":"window not found"})"));
  EXPECT_EQ(answer(lines, 3), Json::parse(R"({"id":3,"ok":false,"value":"window not found"})"));
  EXPECT_EQ(answer(lines, 4), Json::parse(R"({"id":4,"ok":true,"value":null})"));
}

TEST_F(HeadlessCommands, NotificationIsAnsweredBeforeItIsShown) {
  test_support::NotificationServer server(bus.address(), {.hold_replies = true});
  auto driver = start();
  driver->write(R"({"id":1,"cmd":"send_native_notification","args":{"payload":{"title":"T","body":"B"}}})"
                "\n");
  // The answer comes while the server has not yet taken the notification.
  EXPECT_EQ(next(*driver), Json::parse(R"({"id":1,"ok":true,"value":null})"));
  auto got = server.wait_for(1);
  ASSERT_EQ(got.size(), 1u);
  server.release_replies();
  server.click(got[0].id);
  EXPECT_EQ(next(*driver),
            Json::parse(R"({"event":"tessle:notification-clicked","payload":{"conversationId":null,"messageId":null}})"));
  driver->close_stdin();
  rest(*driver);
  EXPECT_EQ(driver->wait(), 0);
}

TEST_F(HeadlessCommands, NotificationWithoutAServerIsAnErrorEvent) {
  auto driver = start();
  driver->write(R"({"id":1,"cmd":"send_native_notification","args":{"payload":["T","B"]}})"
                "\n");
  EXPECT_EQ(next(*driver), Json::parse(R"({"id":1,"ok":true,"value":null})"));
  auto event = next(*driver);
  EXPECT_EQ(event["event"], "tessle:notification-error");
  EXPECT_TRUE(event["payload"].is_string());
  driver->close_stdin();
  rest(*driver);
  EXPECT_EQ(driver->wait(), 0);
}

}  // namespace
