// The program started twice, as real processes under Wine: the pumping host
// (the product's start, its main thread dispatching window messages) as the
// running instance and as the later launch.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "casement/json.hpp"
#include "casement/platform/win32/unique_handle.hpp"
#include "casement/platform/win32/wide.hpp"
#include "test_support/child_process_win32.hpp"
#include "test_support/temp_dir.hpp"

using casement::Json;
using casement::win32::from_wide;
using casement::win32::to_wide;
using test_support::Win32ChildProcess;

namespace {

// The pumping host, built beside this executable.
std::wstring host_path() {
  wchar_t own[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, own, MAX_PATH);
  std::wstring path(own, n);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"pumping-host.exe";
}

const std::wstring kHost = host_path();
// An identifier of this test run's own: other tests start the product too.
const std::string kIdentifier = "com.example.pumping-" + std::to_string(GetCurrentProcessId());

// The JSON objects among the lines (the others are the log's).
std::vector<Json> objects(const std::string& text) {
  std::vector<Json> out;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    auto j = Json::parse(text.substr(start, end - start), nullptr, false);
    if (j.is_object()) out.push_back(j);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// The program path as a launch reads it from its own command line.
std::string program_path() { return from_wide(kHost); }

class RealLaunches : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // A folder whose name is not ASCII: the hand-over carries it as UTF-8.
    folder = std::wstring(temp) + L"tessle-\u00e9\u4e2d-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
  }
  void TearDown() override { RemoveDirectoryW(folder.c_str()); }

  // The running instance, once it is ready.
  std::unique_ptr<Win32ChildProcess> start_first() {
    auto first = std::make_unique<Win32ChildProcess>(Win32ChildProcess::Options{{kHost}, {}});
    while (auto line = first->read_line()) {
      auto j = Json::parse(*line, nullptr, false);
      if (j.is_object() && j.contains("ready")) {
        EXPECT_EQ(j["ready"]["hand-over-window"], true);
        return first;
      }
    }
    ADD_FAILURE() << "the first instance did not get ready";
    return first;
  }

  // What the running instance tells, up to and with the next `single-instance`.
  static std::vector<Json> until_single_instance(Win32ChildProcess& first) {
    std::vector<Json> lines;
    while (auto line = first.read_line()) {
      auto j = Json::parse(*line, nullptr, false);
      if (!j.is_object()) continue;
      lines.push_back(j);
      if (j.value("event", "") == "single-instance") return lines;
    }
    ADD_FAILURE() << "no single-instance event";
    return lines;
  }

  std::wstring folder;
  test_support::ScopedEnv identifier{"PUMPING_HOST_IDENTIFIER", kIdentifier};
};

}  // namespace

TEST_F(RealLaunches, SecondLaunchHandsOverItsFolderAndArgumentsAndEnds) {
  auto first = start_first();
  struct Case {
    std::vector<std::wstring> args;
    std::vector<std::string> arrives;  // after the program path
    bool link;                         // heard as a deep link first
  };
  const Case cases[] = {
      {{L"corvantel-tessle-prod://auth"}, {"corvantel-tessle-prod://auth"}, true},
      {{L"a|b||c"}, {"a", "b", "", "c"}, false},
      {{L"x y", L"\u00e9\u4e2d", L""}, {"x y", "\xC3\xA9\xE4\xB8\xAD", ""}, false},
      {{}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arrives));
    std::vector<std::wstring> argv{kHost};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    Win32ChildProcess second({argv, folder});
    ASSERT_TRUE(second.started());
    const auto told = objects(second.read_rest());
    EXPECT_EQ(second.wait(), 0);
    ASSERT_EQ(told.size(), 1u) << "only the hand-over: no ready event, no window";
    EXPECT_EQ(told[0], (Json{{"handed-over", {{"windows", 0}}}}));

    Json args = Json::array({program_path()});
    for (const auto& a : c.arrives) args.push_back(a);
    const auto heard = until_single_instance(*first);
    std::vector<Json> launches, links;
    for (const auto& j : heard) {
      if (j.contains("second-launch")) launches.push_back(j["second-launch"]);
      if (j.value("event", "") == "deep-link://new-url") links.push_back(j["payload"]);
    }
    EXPECT_EQ(launches, (std::vector<Json>{{{"cwd", from_wide(folder)}, {"args", args}}}));
    EXPECT_EQ(heard.back()["payload"], args);
    EXPECT_EQ(links.size(), c.link ? 1u : 0u);
  }
  first->close_stdin();
  EXPECT_EQ(first->wait(), 0);
}

TEST_F(RealLaunches, LaunchBeforeTheHandOverWindowExistsRunsOnItsOwn) {
  // The mutex is held, but its holder has not made the window yet.
  casement::win32::UniqueHandle held(CreateMutexW(nullptr, TRUE, (to_wide(kIdentifier) + L"-sim").c_str()));
  ASSERT_TRUE(held);
  ASSERT_EQ(GetLastError(), 0u);

  Win32ChildProcess own({{kHost, L"corvantel-tessle-prod://auth"}, {}});
  bool ready = false;
  while (auto line = own.read_line()) {
    auto j = Json::parse(*line, nullptr, false);
    if (!j.is_object()) continue;
    EXPECT_FALSE(j.contains("handed-over"));
    if (j.contains("ready")) {
      EXPECT_EQ(j["ready"]["hand-over-window"], false) << "the lock's holder keeps the window to itself";
      ready = true;
      break;
    }
  }
  EXPECT_TRUE(ready) << "it ran to its ready event";
  own.close_stdin();
  EXPECT_EQ(own.wait(), 0);
}
