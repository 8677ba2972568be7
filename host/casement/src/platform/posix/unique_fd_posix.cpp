#include "platform/posix/unique_fd.hpp"

#include <unistd.h>

namespace casement::posix {

void UniqueFd::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

}  // namespace casement::posix
