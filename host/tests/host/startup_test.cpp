#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "casement/log.hpp"
#include "casement/runtime/mock.hpp"
#include "main/startup.hpp"
#include "test_support/temp_dir.hpp"

namespace fs = std::filesystem;

TEST(Startup, RegistersTheElevenPluginsInOrderBeforeTheShellsModules) {
  test_support::TempDir tmp;
  test_support::ScopedEnv data("XDG_DATA_HOME", tmp.path().string());
  test_support::ScopedEnv runtime("XDG_RUNTIME_DIR", tmp.path().string());
  auto system = casement::runtime::mock::System::create();
  auto app = tessle::host::start({.runtime = system->factory(), .origins = casement::runtime::mock::origins()});
  ASSERT_TRUE(app) << app.error().line.value_or("");
  auto names = app->handle().plugin_names();
  const std::vector<std::string> host_plugins = {"os",      "dialog",       "single-instance", "deep-link",
                                                 "opener",  "log",          "updater",         "notification",
                                                 "fs",      "process",      "http"};
  ASSERT_GT(names.size(), host_plugins.size());
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 11), host_plugins);
  casement::log::set_sink(nullptr);
}

TEST(Startup, AContextThatFailsEndsWithStatus101AndTheFixedLine) {
  auto failing = [] { return casement::Result<casement::Context>(casement::fail("bad value")); };
  EXPECT_EXIT(tessle::host::run({.runtime = casement::runtime::mock::System::create()->factory(),
                                 .origins = casement::runtime::mock::origins(),
                                 .make_context = failing}),
              ::testing::ExitedWithCode(101), "^the generated application context could not be created\n$");
}

TEST(Startup, ABuildThatFailsEndsWithStatus101AndTheError) {
  // A log directory that cannot be made: its parent is a file.
  test_support::TempDir tmp;
  std::ofstream(tmp.path() / "data") << "not a folder";
  test_support::ScopedEnv data("XDG_DATA_HOME", (tmp.path() / "data").string());
  test_support::ScopedEnv runtime("XDG_RUNTIME_DIR", tmp.path().string());
  EXPECT_EXIT(tessle::host::run({.runtime = casement::runtime::mock::System::create()->factory(),
                                 .origins = casement::runtime::mock::origins()}),
              ::testing::ExitedWithCode(101),
              "^error while running the Tessle application: plugin log failed to initialise: cannot create the log "
              "directory");
}

namespace {

// Says on standard error that the shell's exit clean-up reached it.
class ExitWitness final : public casement::Plugin {
 public:
  std::string_view name() const override { return "exit-witness"; }
  void on_exit(const casement::AppHandle&) override { std::fputs("exit handling ran\n", stderr); }
};

}  // namespace

TEST(Startup, AWindowThatCannotBeMadeAtReadyEndsWithStatus101AfterTheExitHandling) {
  test_support::TempDir tmp;
  test_support::ScopedEnv data("XDG_DATA_HOME", tmp.path().string());
  test_support::ScopedEnv runtime("XDG_RUNTIME_DIR", tmp.path().string());
  auto system = casement::runtime::mock::System::create();
  system->refuse_window("main");
  const std::string line = "Failed to setup app: " + casement::runtime::mock::System::refused_window_text("main");
  EXPECT_EXIT(tessle::host::run({.runtime = system->factory(),
                                 .origins = casement::runtime::mock::origins(),
                                 .extend = [](casement::Builder& b) { b.plugin(std::make_shared<ExitWitness>()); }}),
              ::testing::ExitedWithCode(101), "exit handling ran\n.*" + line + "\n$");
}
