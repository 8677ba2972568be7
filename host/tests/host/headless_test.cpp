#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "casement/json.hpp"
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
