#include <sys/utsname.h>

#include <cstdlib>

#include "plugins/os/os_facts.hpp"

namespace casement::plugins::os {

namespace {

// The user's language as the C library would pick it for messages, read
// from the environment rather than from setlocale, which the toolkit changes
// for the whole process.
std::optional<std::string> user_locale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return bcp47_from_posix(value);
  }
  return std::nullopt;
}

}  // namespace

OsFacts system_facts() {
  OsFacts facts{.exe_extension = "", .family = "unix", .os_type = "linux", .platform = "linux"};
  utsname names{};
  if (uname(&names) == 0) {
    facts.arch = arch_name(names.machine);
    facts.version = names.release;
  }
  facts.locale = user_locale();
  return facts;
}

}  // namespace casement::plugins::os
