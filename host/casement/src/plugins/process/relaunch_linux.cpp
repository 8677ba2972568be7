#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "plugins/process/relaunch.hpp"

extern char** environ;

namespace casement::plugins::process {

Result<void> relaunch(const CommandLine& args) {
  std::error_code ec;
  // The file that runs now, even when args[0] is a bare name or the path moved.
  const std::string program = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) return fail("the program's path cannot be read: " + ec.message());
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  if (argv.empty()) argv.push_back(const_cast<char*>(program.c_str()));
  argv.push_back(nullptr);
  // A session of its own: the new process outlives this one.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  int error = posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (error != 0) return fail("the program could not be started again: " + std::string(std::strerror(error)));
  return {};
}

}  // namespace casement::plugins::process
