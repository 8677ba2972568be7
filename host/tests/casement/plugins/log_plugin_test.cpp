#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "casement/plugins/log.hpp"
#include "test_support/temp_dir.hpp"

namespace fs = std::filesystem;
using casement::plugins::log::format_line;
using casement::plugins::log::Level;
using casement::plugins::log::prepare_log_file;
using casement::plugins::log::Rotation;

TEST(LogFormat, MatchesTheLineFormat) {
  // 2025-12-16 14:03:07 UTC
  auto when = std::chrono::system_clock::from_time_t(1765893787);
  EXPECT_EQ(format_line(Level::Warn, "Tessle", "message", when), "[2025-12-16][14:03:07][Tessle][WARN] message");
  EXPECT_EQ(format_line(Level::Trace, "t", "", when), "[2025-12-16][14:03:07][t][TRACE] ");
  auto early = std::chrono::system_clock::from_time_t(86400 * 31 + 3661);  // 1970-02-01 01:01:01
  EXPECT_EQ(format_line(Level::Error, "x", "m", early), "[1970-02-01][01:01:01][x][ERROR] m");
}

class LogFile : public ::testing::Test {
 protected:
  test_support::TempDir tmp;
  fs::path dir() const { return tmp.path() / "a" / "b" / "logs"; }
  void write_file(std::size_t size) {
    fs::create_directories(dir());
    std::ofstream(dir() / "Tessle.log", std::ios::binary) << std::string(size, 'x');
  }
};

TEST_F(LogFile, SizeRuleAtStart) {
  struct Case {
    std::size_t size;
    bool kept;
  };
  for (Case c : {Case{40'000, true}, Case{40'001, false}, Case{0, true}, Case{1'000'000, false}}) {
    write_file(c.size);
    auto path = prepare_log_file(dir(), "Tessle", 40'000, Rotation::KeepOne);
    ASSERT_TRUE(path) << path.error().message;
    EXPECT_EQ(fs::exists(*path), c.kept) << c.size;
    if (c.kept) {
      EXPECT_EQ(fs::file_size(*path), c.size);
    }
    // Only one file survives: nothing rotated beside it.
    EXPECT_LE(std::distance(fs::directory_iterator(dir()), fs::directory_iterator()), 1);
  }
}

TEST_F(LogFile, MissingDirectoryIsMadeWithItsParents) {
  ASSERT_FALSE(fs::exists(tmp.path() / "a"));
  auto path = prepare_log_file(dir(), "Tessle", 40'000, Rotation::KeepOne);
  ASSERT_TRUE(path);
  EXPECT_TRUE(fs::is_directory(dir()));
  EXPECT_EQ(*path, dir() / "Tessle.log");
}

TEST_F(LogFile, DirectoryThatCannotBeMadeFails) {
  std::ofstream(tmp.path() / "a") << "a file, not a folder";
  auto path = prepare_log_file(dir(), "Tessle", 40'000, Rotation::KeepOne);
  ASSERT_FALSE(path);
  EXPECT_NE(path.error().message.find("log directory"), std::string::npos);
}

#include "casement/app.hpp"
#include "casement/paths.hpp"
#include "casement/runtime/mock.hpp"
#include "test_support/shell.hpp"

TEST_F(LogFile, PluginWritesWholeLinesFromManyThreads) {
  // The platform's log folder: under this test's folder where the platform
  // reads it from the environment, else the user's own (emptied first).
  test_support::ScopedEnv data_home("XDG_DATA_HOME", (tmp.path() / "data").string());
  auto log_dir = casement::paths::app_log_dir("com.example.logtest");
  ASSERT_TRUE(log_dir) << log_dir.error().message;
  const fs::path file = *log_dir / "Tessle.log";
  fs::remove(file);
  casement::plugins::log::Settings settings;
  settings.level = Level::Trace;
  settings.to_stdout = false;
  test_support::ShellSpec spec{.context = test_support::minimal_context("com.example.logtest"),
                               .plugins = {casement::plugins::log::Builder().settings(settings).build()}};
  spec.context.package_info.name = "Tessle";
  auto app = test_support::build_shell(spec, casement::runtime::mock::System::create());
  ASSERT_TRUE(app) << app.error().message;

  ASSERT_TRUE(fs::exists(file));
  constexpr int kThreads = 8, kRecords = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      const std::string body(200, static_cast<char>('a' + t));
      for (int i = 0; i < kRecords; ++i) casement::log::trace("Tessle", body + std::to_string(i));
    });
  for (auto& th : threads) th.join();
  casement::log::set_sink(nullptr);  // closes the file

  std::ifstream in(file);
  const std::regex line_format(R"(\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\]\[Tessle\]\[TRACE\] ([a-h])\1{199}\d+)");
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    ++lines;
    ASSERT_TRUE(std::regex_match(line, line_format)) << line;
  }
  EXPECT_EQ(lines, kThreads * kRecords);
}
