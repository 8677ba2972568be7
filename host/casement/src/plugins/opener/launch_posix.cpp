#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "plugins/opener/launch.hpp"

extern char** environ;

namespace casement::plugins::opener {

namespace {

// The desktop's own opener: it knows the user's handler for each scheme.
constexpr const char* kSystemOpener = "xdg-open";

}  // namespace

Result<void> launch_detached(const std::string& requested, const std::string& target) {
  const std::string program = requested.empty() ? kSystemOpener : requested;
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(target.c_str()), nullptr};
  pid_t pid = -1;
  int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) return fail("failed to run " + program + ": " + std::strerror(error));
  // A handler may run as long as the program it opened; no thread of the
  // shell waits on it, and nothing is left behind as a zombie.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
    }
  }).detach();
  return {};
}

}  // namespace casement::plugins::opener
