#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "casement/command_line.hpp"
#include "casement/paths.hpp"
#include "casement/platform/win32/wide.hpp"
#include "casement/thread.hpp"
#include "main/startup.hpp"

namespace {

// The thread's name as the system lists it; GetThreadDescription is looked
// up like its setter, since older systems lack it.
std::string thread_name(HANDLE thread) {
  using Getter = HRESULT(WINAPI*)(HANDLE, PWSTR*);
  FARPROC proc = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription");
  auto get = reinterpret_cast<Getter>(reinterpret_cast<void (*)()>(proc));
  if (!get) return "(no GetThreadDescription)";
  PWSTR name = nullptr;
  if (FAILED(get(thread, &name))) return "(failed)";
  std::string out = casement::win32::from_wide(name);
  LocalFree(name);
  return out;
}

TEST(WindowsThreads, TheStartupThreadHasItsNameAndAnEightMiBStack) {
  std::string name;
  ULONG_PTR low = 0, high = 0;
  auto ran = casement::run_on_thread_with_stack(tessle::host::kStartupStackSize, tessle::host::kStartupThreadName, [&] {
    name = thread_name(GetCurrentThread());
    GetCurrentThreadStackLimits(&low, &high);
  });
  ASSERT_TRUE(ran) << ran.error().message;
  EXPECT_EQ(name, "create-context");
  // The whole reservation is the thread's, not only what is committed.
  EXPECT_EQ(high - low, 8u * 1024 * 1024);

  casement::set_current_thread_name("main");
  EXPECT_EQ(thread_name(GetCurrentThread()), "main");
}

TEST(WindowsThreads, AThreadThatCannotBeMadeFailsWithTheSystemsText) {
  bool ran_body = false;
  // More address space than a process has.
  auto ran = casement::run_on_thread_with_stack(std::size_t{1} << 50, "too-big", [&] { ran_body = true; });
  ASSERT_FALSE(ran);
  EXPECT_FALSE(ran_body);
  const std::string& text = ran.error().message;
  auto code = text.rfind(" (os error ");
  ASSERT_NE(code, std::string::npos) << text;
  EXPECT_GT(code, 0u) << "no system text before the code: " << text;
  EXPECT_TRUE(text.ends_with(")")) << text;
}

TEST(WindowsPaths, TheLogFolderIsInTheLocalApplicationData) {
  const char* local = std::getenv("LOCALAPPDATA");
  ASSERT_TRUE(local && *local);
  auto dir = casement::paths::app_log_dir("com.example.app");
  ASSERT_TRUE(dir) << dir.error().message;
  EXPECT_EQ(*dir, std::filesystem::path(local) / "com.example.app" / "logs");
}

// ctest starts this executable with the arguments below after gtest's own:
// each one arrives whole, in UTF-8.
TEST(WindowsCommandLine, ArgumentsArriveWholeInUtf8) {
  auto line = casement::own_command_line();
  ASSERT_TRUE(line) << line.error().message;
  ASSERT_GE(line->size(), 4u);
  EXPECT_TRUE(line->front().ends_with("windows_tests.exe")) << line->front();
  const std::vector<std::string> last(line->end() - 3, line->end());
  EXPECT_EQ(last, (std::vector<std::string>{"two words", "a \"quoted\" word", "caf\xc3\xa9 \xe2\x9c\x89"}));
}

}  // namespace
