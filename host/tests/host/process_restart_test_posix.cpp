// process|restart under the real host (the headless driver, a process of its
// own): the old process ends after its exit handling, and a new one starts
// with the same arguments as an instance of its own, not handing its launch
// to the old one.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "casement/json.hpp"
#include "test_support/child_process.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/wait.hpp"

using casement::Json;

namespace {

// The lines of `file` that are protocol lines (JSON objects).
std::vector<Json> protocol_lines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<Json> out;
  for (std::string line; std::getline(in, line);) {
    auto j = Json::parse(line, nullptr, false);
    if (j.is_object()) out.push_back(j);
  }
  return out;
}

bool has(const std::vector<Json>& lines, const Json& wanted) {
  return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

}  // namespace

TEST(ProcessRestart, StartsTheProgramAgainWithItsArgumentsAfterTheExitHandling) {
  test_support::TempDir home;
  const auto err = home.path() / "stderr";
  test_support::ChildProcess::Options options;
  options.argv = {HEADLESS_PATH, "--", "corvantel-tessle-prod://auth"};
  options.env = {{"HOME", home.path().string()},
                 {"XDG_DATA_HOME", (home.path() / "data").string()},
                 {"XDG_RUNTIME_DIR", home.path().string()}};
  options.stderr_file = err;
  test_support::ChildProcess old(options);
  std::optional<std::string> line;
  while ((line = old.read_line()) && Json::parse(*line, nullptr, false).value("event", "") != "tessle:app-reopen") {
  }
  ASSERT_TRUE(line) << "the first process did not get ready";

  ASSERT_TRUE(old.write(R"({"id":1,"cmd":"plugin:process|restart"})" "\n"));
  std::optional<Json> answer;
  while ((line = old.read_line()))
    if (auto j = Json::parse(*line, nullptr, false); j.contains("id")) {
      answer = j;
      break;
    }
  EXPECT_EQ(answer, (Json{{"id", 1}, {"ok", true}, {"value", nullptr}}));
  EXPECT_EQ(old.wait(), 0);

  // The new process took over the old one's descriptors: its protocol goes
  // where the old one's standard error went, its input is the same pipe.
  const Json ready = {{"event", "tessle:app-reopen"}, {"payload", nullptr}};
  ASSERT_TRUE(test_support::wait_until([&] { return has(protocol_lines(err), ready); }, std::chrono::seconds(10)))
      << "the new process never got ready: it ran as no instance of its own";
  ASSERT_TRUE(old.write(R"({"id":2,"cmd":"plugin:deep-link|get_current"})" "\n"));
  const Json link = {{"id", 2}, {"ok", true}, {"value", Json::array({"corvantel-tessle-prod://auth"})}};
  EXPECT_TRUE(test_support::wait_until([&] { return has(protocol_lines(err), link); }, std::chrono::seconds(10)))
      << "the new process did not start with the same arguments";
  old.close_stdin();  // the new process ends at the end of its input
}

TEST(ProcessExit, EndsTheProgramWithTheCodeAfterTheExitHandling) {
  const std::pair<std::string, int> cases[] = {{R"({"code":3})", 3}, {"{}", 0}, {R"({"code":-1})", 255}};
  for (const auto& [args, status] : cases) {
    SCOPED_TRACE(args);
    test_support::TempDir home;
    test_support::ChildProcess::Options options;
    options.argv = {HEADLESS_PATH};
    options.env = {{"HOME", home.path().string()},
                   {"XDG_DATA_HOME", (home.path() / "data").string()},
                   {"XDG_RUNTIME_DIR", home.path().string()}};
    test_support::ChildProcess driver(options);
    ASSERT_TRUE(driver.write(R"({"id":1,"cmd":"plugin:process|exit","args":)" + args + "}\n"));
    EXPECT_EQ(driver.wait(10000), status) << "ended without waiting for the end of its input";
  }
}
