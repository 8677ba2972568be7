// The program started twice, as real processes: the headless driver is the
// running instance (it prints every event it emits), the executable or a
// second driver the later launch. Each test has folders of its own.

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "casement/json.hpp"
#include "tessle/build_settings.hpp"
#include "test_support/child_process.hpp"
#include "test_support/temp_dir.hpp"

namespace fs = std::filesystem;
using casement::Json;
using test_support::ChildProcess;

namespace {

const std::string kIdentifier = tessle::build::kIdentifier;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class RealLaunches : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(run());
    fs::permissions(run(), fs::perms(0700));
  }

  fs::path run() const { return tmp.path() / "run"; }
  fs::path log_file(const fs::path& home) const { return home / "data" / kIdentifier / "logs" / "Tessle.log"; }

  // The user's folders under `home`; no display of any kind.
  ChildProcess::Options options(std::vector<std::string> argv, const fs::path& home) const {
    ChildProcess::Options o;
    o.argv = std::move(argv);
    o.env = {{"XDG_RUNTIME_DIR", run().string()},
             {"HOME", home.string()},
             {"XDG_DATA_HOME", (home / "data").string()},
             {"XDG_CONFIG_HOME", (home / "config").string()},
             {"XDG_CACHE_HOME", (home / "cache").string()},
             {"TMPDIR", home.string()},
             {"DISPLAY", std::nullopt},
             {"WAYLAND_DISPLAY", std::nullopt}};
    o.stderr_file = home.string() + ".stderr";
    fs::create_directories(home);
    return o;
  }

  // The headless driver as the running instance, once it is ready.
  std::unique_ptr<ChildProcess> start_first(const fs::path& home) {
    auto first = std::make_unique<ChildProcess>(options({HEADLESS_PATH}, home));
    while (auto line = first->read_line())
      if (Json::parse(*line, nullptr, false).value("event", "") == "tessle:app-reopen") return first;
    ADD_FAILURE() << "the first instance did not get ready: " << read(home.string() + ".stderr");
    return first;
  }

  // What the running instance emits, up to and with the next `single-instance`.
  std::vector<Json> events_until_single_instance(ChildProcess& first) {
    std::vector<Json> events;
    while (auto line = first.read_line()) {
      auto j = Json::parse(*line, nullptr, false);
      if (!j.contains("event")) continue;
      events.push_back(j);
      if (j["event"] == "single-instance") return events;
    }
    ADD_FAILURE() << "no single-instance event";
    return events;
  }

  static std::vector<Json> named(const std::vector<Json>& events, const std::string& name) {
    std::vector<Json> out;
    for (auto& e : events)
      if (e["event"] == name) out.push_back(e["payload"]);
    return out;
  }

  test_support::TempDir tmp;
};

}  // namespace

TEST_F(RealLaunches, SecondLaunchHandsOverAndEndsBeforeTheLogOrAWindow) {
  auto first = start_first(tmp.path() / "first");
  const fs::path second_home = tmp.path() / "second";
  // A log file over the size limit: the log plugin's start would delete it.
  fs::create_directories(log_file(second_home).parent_path());
  const std::string log_before(40'001, 'x');
  std::ofstream(log_file(second_home), std::ios::binary) << log_before;

  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> link;   // the deep-link event's link, if one is sent
    std::vector<std::string> arrives;  // the arguments after the program path
  };
  const std::string fffd = "\xEF\xBF\xBD";
  const Case cases[] = {
      {{"corvantel-tessle-prod://auth"}, "corvantel-tessle-prod://auth", {"corvantel-tessle-prod://auth"}},
      {{"corvantel-tessle-prod://auth", "--x"}, std::nullopt, {"corvantel-tessle-prod://auth", "--x"}},
      {{"other-scheme://auth"}, std::nullopt, {"other-scheme://auth"}},
      {{}, std::nullopt, {}},
      {{"a|b||c"}, std::nullopt, {"a", "b", "", "c"}},
      {{"\xFFx\xC3"}, std::nullopt, {fffd + "x" + fffd}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::vector<std::string> argv{TESSLE_PATH};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ChildProcess second(options(argv, second_home));
    EXPECT_EQ(second.read_rest(), "") << "nothing started that writes: no log, no window";
    EXPECT_EQ(second.wait(), 0);
    EXPECT_EQ(read(second_home.string() + ".stderr"), "");
    EXPECT_EQ(fs::file_size(log_file(second_home)), log_before.size());
    EXPECT_EQ(read(log_file(second_home)), log_before);

    auto events = events_until_single_instance(*first);
    Json expected = Json::array({TESSLE_PATH});
    for (auto& a : c.arrives) expected.push_back(a);
    EXPECT_EQ(named(events, "single-instance"), std::vector<Json>{expected});
    // Heard before `single-instance`, or not at all.
    auto links = named(events, "deep-link://new-url");
    if (c.link)
      EXPECT_EQ(links, std::vector<Json>{Json::array({*c.link})});
    else
      EXPECT_TRUE(links.empty());
  }
  first->close_stdin();
  EXPECT_EQ(first->wait(), 0);
}

TEST_F(RealLaunches, LaunchWhileTheFirstStillStartsRunsOnItsOwn) {
  // The lock is held, but its holder has not opened the hand-over yet.
  int lock = open((run() / (kIdentifier + "-sim")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);

  ChildProcess own(options({HEADLESS_PATH, "--", "corvantel-tessle-prod://auth"}, tmp.path() / "own"));
  own.close_stdin();
  const std::string out = own.read_rest();
  EXPECT_EQ(own.wait(), 0);
  EXPECT_NE(out.find(R"({"event":"tessle:app-reopen","payload":null})"), std::string::npos)
      << "it ran to its ready event: " << out;
  EXPECT_FALSE(fs::exists(run() / (kIdentifier + "-sic")));
  close(lock);
}

TEST_F(RealLaunches, ACrashedFirstInstanceLeavesNothingInTheWay) {
  auto crashed = start_first(tmp.path() / "crashed");
  crashed->kill_now();
  EXPECT_EQ(crashed->wait(), 128 + SIGKILL);
  ASSERT_TRUE(fs::exists(run() / (kIdentifier + "-sic"))) << "the socket file stays behind";

  auto first = start_first(tmp.path() / "first");
  ChildProcess second(options({TESSLE_PATH, "corvantel-tessle-prod://auth"}, tmp.path() / "second"));
  EXPECT_EQ(second.wait(), 0);
  auto events = events_until_single_instance(*first);
  EXPECT_EQ(named(events, "deep-link://new-url"), std::vector<Json>{Json::array({"corvantel-tessle-prod://auth"})});
  first->close_stdin();
  EXPECT_EQ(first->wait(), 0);
}

TEST_F(RealLaunches, AProcessOfAnotherUserCannotHandOver) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to start a process as another user";
  auto first = start_first(tmp.path() / "first");

  // `nobody`, pointed at the same runtime folder, with folders of its own.
  fs::permissions(tmp.path(), fs::perms(0711));
  const fs::path home = tmp.path() / "nobody";
  auto o = options({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", HEADLESS_PATH, "--",
                    "corvantel-tessle-prod://auth"},
                   home);
  fs::permissions(home, fs::perms(0777));
  ChildProcess other(o);
  other.close_stdin();
  const std::string out = other.read_rest();
  EXPECT_EQ(other.wait(), 0) << read(home.string() + ".stderr");
  EXPECT_NE(out.find("tessle:app-reopen"), std::string::npos) << "it ran as an instance of its own";

  // The next thing the running instance hears is a launch of its own user.
  ChildProcess mine(options({TESSLE_PATH, "mine"}, tmp.path() / "second"));
  EXPECT_EQ(mine.wait(), 0);
  auto events = events_until_single_instance(*first);
  EXPECT_TRUE(named(events, "deep-link://new-url").empty());
  EXPECT_EQ(named(events, "single-instance"), std::vector<Json>{Json::array({TESSLE_PATH, "mine"})});
  first->close_stdin();
  EXPECT_EQ(first->wait(), 0);
}
