// The opener's open_url with the window's real capability: the scopes of the
// call decide, and the program that opens gets exactly the checked URL as
// its one argument.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "casement/plugins/opener.hpp"
#include "casement/runtime/mock.hpp"
#include "context/app_context.hpp"
#include "test_support/host_app.hpp"
#include "test_support/shell.hpp"
#include "test_support/wait.hpp"
#include "test_support/temp_dir.hpp"

namespace fs = std::filesystem;
using casement::Json;
using test_support::text_of;

namespace {

// A stand-in for the system's opener that appends its argument count and
// arguments, one line per run.
fs::path recording_opener(const fs::path& dir) {
  fs::path script = dir / "fake-open";
  std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$#\" >> '" << (dir / "opened").string()
                        << "'\nprintf ' [%s]' \"$@\" >> '" << (dir / "opened").string() << "'\necho >> '"
                        << (dir / "opened").string() << "'\n";
  fs::permissions(script, fs::perms::owner_all);
  return script;
}

std::vector<std::string> lines_of(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The recorded runs, once there are `n` of them (or after a few seconds).
std::vector<std::string> wait_for_runs(const fs::path& file, std::size_t n) {
  test_support::wait_until([&] { return lines_of(file).size() >= n; });
  return lines_of(file);
}

class Opener : public ::testing::Test {
 protected:
  void SetUp() override { start(recording_opener(tmp_.path()).string()); }

  void start(std::string program) {
    auto context = tessle::context::build_context(casement::custom_scheme_origins());
    ASSERT_TRUE(context) << context.error().message;
    app_ = test_support::make_shell(
        {.context = std::move(*context),
         .plugins = {casement::plugins::opener::make({.open_js_links_on_click = true, .program = std::move(program)})}});
    ASSERT_TRUE(app_);
    system_ = &app_->system();
  }

  casement::InvokeResponse open(Json args) {
    return system_->invoke_wait("main", "plugin:opener|open_url", std::move(args));
  }

  fs::path opened() const { return tmp_.path() / "opened"; }

  test_support::TempDir tmp_;
  std::unique_ptr<test_support::RunningApp> app_;
  casement::runtime::mock::System* system_ = nullptr;
};

TEST_F(Opener, MailAndWebLinksOpenWithExactlyTheCheckedUrl) {
  const std::pair<const char*, const char*> allowed[] = {
      {"mailto:someone@example.com?subject=Hi%20there", "mailto:someone@example.com?subject=Hi%20there"},
      {"https://example.org/a b/'$(touch x)';x?q=1#f", "https://example.org/a%20b/'$(touch%20x)';x?q=1#f"},
      {"HTTP://Example.ORG:80/./x/../y", "http://example.org/y"},
  };
  std::vector<std::string> expected;
  for (const auto& [url, canonical] : allowed) {
    auto answer = open(Json{{"url", url}});
    EXPECT_TRUE(answer.ok) << url << ": " << text_of(answer);
    EXPECT_EQ(std::get<Json>(answer.value), Json(nullptr));
    // Wait for each run so that the lines come in the order of the calls.
    expected.push_back(std::string("1 [") + canonical + "]");
    EXPECT_EQ(wait_for_runs(opened(), expected.size()).size(), expected.size());
  }
  EXPECT_EQ(lines_of(opened()), expected);
  EXPECT_FALSE(fs::exists(tmp_.path() / "x"));
}

TEST_F(Opener, OtherSchemesAndBadArgumentsAreRefusedAndNothingOpens) {
  const std::pair<Json, std::string> refused[] = {
      {Json{{"url", "tel:+15551234567"}}, "Not allowed to open url tel:+15551234567"},
      {Json{{"url", "file:///etc/passwd"}}, "Not allowed to open url file:///etc/passwd"},
      {Json{{"url", "javascript:alert(1)"}}, "Not allowed to open url javascript:alert(1)"},
      {Json{{"url", "ftp://example.org/"}}, "Not allowed to open url ftp://example.org/"},
      {Json{{"url", "not a url"}}, "invalid args `url` for command `open_url`: not a valid URL"},
      {Json{{"url", "-x"}}, "invalid args `url` for command `open_url`: not a valid URL"},
      {Json{{"url", 5}}, "invalid args `url` for command `open_url`: invalid type: integer `5`, expected a string"},
      {Json::object(), "invalid args `url` for command `open_url`: command open_url missing required key url"},
  };
  for (const auto& [args, error] : refused) {
    auto answer = open(args);
    EXPECT_FALSE(answer.ok) << args.dump();
    EXPECT_EQ(std::get<Json>(answer.value), Json(error)) << args.dump();
  }
  // One allowed call afterwards: it is the only run recorded.
  ASSERT_TRUE(open(Json{{"url", "https://example.org/"}}).ok);
  EXPECT_EQ(wait_for_runs(opened(), 1), (std::vector<std::string>{"1 [https://example.org/]"}));
}

TEST_F(Opener, AnOpenerThatCannotStartFailsTheCall) {
  app_.reset();
  start((tmp_.path() / "missing-opener").string());
  auto answer = open(Json{{"url", "https://example.org/"}});
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(text_of(answer), "failed to run " + (tmp_.path() / "missing-opener").string() + ": No such file or directory");
}

}  // namespace
