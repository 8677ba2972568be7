#include <windows.h>

#include <vector>

#include "casement/platform/win32/unique_handle.hpp"
#include "casement/platform/win32/wide.hpp"
#include "platform/win32/system_error.hpp"
#include "plugins/process/relaunch.hpp"
#include "plugins/process/windows_command_line.hpp"

namespace casement::plugins::process {

namespace {

Result<std::wstring> module_path() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return fail("the program's path cannot be read: " + win32::system_error_text());
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

std::wstring quote_argument(std::wstring_view arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) return std::wstring(arg);
  std::wstring out = L"\"";
  std::size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    // Backslashes count as escapes only before a quote.
    out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
    slashes = 0;
    out += c;
  }
  // ... and before the closing one.
  out.append(slashes * 2, L'\\');
  return out + L"\"";
}

std::wstring windows_command_line(const CommandLine& args, const std::wstring& program) {
  std::wstring first = args.empty() ? program : win32::to_wide(args.front());
  if (first.find(L'"') != std::wstring::npos) first = program;
  std::wstring out = L"\"" + first + L"\"";
  for (std::size_t i = 1; i < args.size(); ++i) {
    out += L' ';
    out += quote_argument(win32::to_wide(args[i]));
  }
  return out;
}

Result<void> relaunch(const CommandLine& args) {
  // The file that runs now, whatever args[0] says.
  auto program = module_path();
  if (!program) return std::unexpected(program.error());
  std::wstring line = windows_command_line(args, *program);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started{};
  // A group of its own, so that the console's Ctrl+C for the old process
  // does not reach the new one; no handle of this process is inherited.
  if (!CreateProcessW(program->c_str(), line.data(), nullptr, nullptr, FALSE,
                      CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &started))
    return fail("the program could not be started again: " + win32::system_error_text());
  // Nothing here waits for the new process.
  win32::UniqueHandle thread(started.hThread), process(started.hProcess);
  return {};
}

}  // namespace casement::plugins::process
