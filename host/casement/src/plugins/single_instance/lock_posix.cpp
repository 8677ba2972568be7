#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/system_error.hpp"
#include "plugins/single_instance/transport_posix.hpp"

namespace casement::plugins::single_instance::posix_transport {

using posix::system_error;

Result<void> ensure_private_folder(const std::filesystem::path& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return fail(system_error("cannot create " + path.string()));
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return fail(system_error("cannot examine " + path.string()));
  if (!S_ISDIR(st.st_mode)) return fail(path.string() + " is not a folder");
  if (st.st_uid != ::getuid()) return fail(path.string() + " belongs to another user");
  if ((st.st_mode & 077) != 0) return fail(path.string() + " is open to other users");
  return {};
}

Result<std::optional<UniqueFd>> try_lock(const std::filesystem::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd) return fail(system_error("cannot open the lock " + path.string()));
  for (;;) {
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) return std::optional<UniqueFd>(std::move(fd));
    if (errno == EWOULDBLOCK) return std::optional<UniqueFd>();
    if (errno != EINTR) return fail(system_error("cannot take the lock " + path.string()));
  }
}

}  // namespace casement::plugins::single_instance::posix_transport
