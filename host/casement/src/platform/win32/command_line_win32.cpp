#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "casement/command_line.hpp"
#include "casement/platform/win32/wide.hpp"

namespace casement {

Result<CommandLine> own_command_line() {
  // Split as the C runtime splits it for main's arguments.
  int count = 0;
  std::unique_ptr<wchar_t*, decltype(&LocalFree)> items(CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
  if (!items) return fail("the command line of the process cannot be read");
  if (count <= 0) return fail("the command line of the process is empty");
  CommandLine line;
  line.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) line.push_back(win32::from_wide(items.get()[i]));
  return line;
}

}  // namespace casement
