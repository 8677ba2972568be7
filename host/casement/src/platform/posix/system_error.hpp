#pragma once

#include <cerrno>
#include <cstring>
#include <string>

namespace casement::posix {

// "{what}: {the system's text for the error}", by default of the last call.
inline std::string system_error(const std::string& what, int error = errno) {
  return what + ": " + std::strerror(error);
}

}  // namespace casement::posix
