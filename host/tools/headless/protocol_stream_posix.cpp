#include <fcntl.h>
#include <unistd.h>

#include "protocol_stream.hpp"

std::FILE* take_standard_output() {
  int protocol_fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (protocol_fd < 0) return stdout;
  std::FILE* out = fdopen(protocol_fd, "w");
  if (!out) return stdout;
  dup2(STDERR_FILENO, STDOUT_FILENO);
  return out;
}
