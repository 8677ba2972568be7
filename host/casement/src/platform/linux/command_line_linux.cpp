#include "casement/command_line.hpp"
#include "platform/posix/whole_file.hpp"

namespace casement {

Result<CommandLine> own_command_line() {
  // The items are separated, and ended, by a zero byte.
  auto read = posix::read_whole_file("/proc/self/cmdline");
  if (!read) return fail("the command line of the process cannot be read");
  const std::string& all = *read;
  CommandLine items;
  std::size_t start = 0;
  while (start < all.size()) {
    auto end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    items.emplace_back(all, start, end - start);
    start = end + 1;
  }
  if (items.empty()) return fail("the command line of the process is empty");
  return items;
}

}  // namespace casement
