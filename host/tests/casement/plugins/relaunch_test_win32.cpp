#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "casement/platform/win32/wide.hpp"
#include "plugins/process/windows_command_line.hpp"

using casement::CommandLine;
using casement::plugins::process::windows_command_line;

namespace {

// How the new process reads its command line back.
CommandLine split(const std::wstring& line) {
  int count = 0;
  std::unique_ptr<wchar_t*, decltype(&LocalFree)> items(CommandLineToArgvW(line.c_str(), &count), &LocalFree);
  CommandLine out;
  for (int i = 0; items && i < count; ++i) out.push_back(casement::win32::from_wide(items.get()[i]));
  return out;
}

TEST(RelaunchCommandLine, EveryArgumentComesBackAsItWas) {
  const std::wstring program = L"C:\\Program Files\\Tessle\\tessle.exe";
  const CommandLine cases[] = {
      {"C:\\Program Files\\Tessle\\tessle.exe"},
      {"tessle", "plain", "two words", "", "tab\there"},
      {"tessle", "a \"quoted\" word", "\"", "ends with \\", "\\\\server\\share\\", "a\\\\\"b", "caf\xc3\xa9 \xe2\x9c\x89"},
      {"tessle", "--url=tessle://open?x=1&y=\"2\""},
  };
  for (const auto& args : cases) EXPECT_EQ(split(windows_command_line(args, program)), args) << args.size();
}

TEST(RelaunchCommandLine, TheProgramStandsInForAnUnquotableOrMissingName) {
  const std::wstring program = L"C:\\Apps\\tessle.exe";
  EXPECT_EQ(split(windows_command_line({}, program)), CommandLine{"C:\\Apps\\tessle.exe"});
  EXPECT_EQ(split(windows_command_line({"odd\"name", "x y"}, program)), (CommandLine{"C:\\Apps\\tessle.exe", "x y"}));
}

}  // namespace
