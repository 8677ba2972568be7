// What a program that the product starts inherits: its standard streams and
// nothing else of the product's, whatever the product holds open then.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "main/linux/launcher_entry.hpp"
#include "main/linux/linux_badge.hpp"
#include "test_support/bus_listener.hpp"
#include "test_support/host_app.hpp"
#include "test_support/private_bus.hpp"
#include "test_support/wait.hpp"

namespace fs = std::filesystem;

namespace {

// The descriptors that this process would pass on by itself: the standard
// streams and what the test runner left open to it.
std::set<std::string> passed_on_by_the_test() {
  std::set<std::string> fds{"0", "1", "2"};
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    const std::string fd = entry.path().filename().string();
    int flags = fcntl(std::stoi(fd), F_GETFD);
    if (flags >= 0 && !(flags & FD_CLOEXEC)) fds.insert(fd);
  }
  return fds;
}

}  // namespace

TEST(InheritedDescriptors, TheOpenersProgramGetsOnlyTheStandardStreams) {
  test_support::TempDir bin;
  // The system's opener, found on the path: it lists the descriptors it
  // started with as "N -> what", and the one that ls opens to read them.
  const fs::path listed = bin.path() / "fds";
  std::ofstream(bin.path() / "xdg-open") << "#!/bin/sh\nls -l /proc/self/fd > '" << listed.string() << ".part' && mv '"
                                         << listed.string() << ".part' '" << listed.string() << "'\n";
  fs::permissions(bin.path() / "xdg-open", fs::perms::owner_all);
  const auto expected = passed_on_by_the_test();
  test_support::ScopedEnv path("PATH", bin.path().string() + ":" + getenv("PATH"));

  test_support::PrivateBus bus;
  test_support::BusListener dock(bus.address(), tessle::host::linux_desktop::kLauncherEntryInterface);
  auto session = std::make_shared<casement::platform::SessionBus>(bus.address());
  {
    // The log file, the single-instance lock, socket and pipe, and a session
    // bus connection are open.
    test_support::HostApp app({std::make_shared<tessle::host::linux_desktop::LinuxBadge>(session), nullptr});
    ASSERT_TRUE(app.call("set_taskbar_badge", {{"count", 1}}).ok);
    ASSERT_EQ(dock.wait_for(1).size(), 1u);
    auto opened = app.call("plugin:opener|open_url", {{"url", "https://example.org/"}});
    ASSERT_TRUE(opened.ok) << test_support::text_of(opened);
    ASSERT_TRUE(test_support::wait_until([&] { return fs::exists(listed); }));

    std::set<std::string> fds;
    std::string extra;
    std::ifstream in(listed);
    static const std::regex kEntry(R"(.* (\d+) -> (.*)$)"), kListing(R"(/proc/\d+/fd)");
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (!std::regex_match(line, m, kEntry)) continue;
      fds.insert(m[1].str());
      if (!expected.contains(m[1].str()) && !std::regex_match(m[2].str(), kListing)) extra += line + "\n";
    }
    EXPECT_EQ(extra, "");
    EXPECT_TRUE(std::includes(fds.begin(), fds.end(), expected.begin(), expected.end()));
  }
  session->shutdown();
}
