// The product's main thread under its own name, as the system shows it.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "test_support/child_process.hpp"
#include "test_support/temp_dir.hpp"

TEST(MainThread, IsNamedMain) {
  test_support::TempDir home;
  const std::string h = home.path().string();
  test_support::ChildProcess driver({.argv = {HEADLESS_PATH},
                                     .env = {{"HOME", h},
                                             {"XDG_DATA_HOME", h + "/data"},
                                             {"XDG_RUNTIME_DIR", h},
                                             {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + h + "/no-bus"}}});
  ASSERT_TRUE(driver.started());
  // Its first line comes from the event loop: the start is behind it.
  ASSERT_TRUE(driver.read_line());
  const std::string pid = std::to_string(driver.pid());
  std::string name;
  std::getline(std::ifstream("/proc/" + pid + "/task/" + pid + "/comm"), name);
  EXPECT_EQ(name, "main");
  driver.close_stdin();
  driver.read_rest();
  EXPECT_EQ(driver.wait(), 0);
}
