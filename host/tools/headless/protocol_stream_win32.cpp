#include <fcntl.h>
#include <io.h>

#include "protocol_stream.hpp"

std::FILE* take_standard_output() {
  // Descriptors of the C runtime are not handed to child processes.
  std::fflush(stdout);
  int protocol_fd = _dup(_fileno(stdout));
  if (protocol_fd < 0) return stdout;
  _setmode(protocol_fd, _O_BINARY);
  std::FILE* out = _fdopen(protocol_fd, "wb");
  if (!out) return stdout;
  _dup2(_fileno(stderr), _fileno(stdout));
  return out;
}
