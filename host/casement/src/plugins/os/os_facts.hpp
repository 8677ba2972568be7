#pragma once

// What the os plugin reports, as the system tells it.

#include <optional>
#include <string>
#include <string_view>

namespace casement::plugins::os {

struct OsFacts {
  std::string arch;           // "x86_64", "aarch64", "x86", "arm", ...
  std::string exe_extension;  // "" or "exe"
  std::string family;         // "unix" or "windows"
  std::string os_type;        // "linux" or "windows"
  std::string platform;       // "linux" or "windows"
  std::string version;        // the kernel release, or the Windows version "10.0.22631"
  std::optional<std::string> locale;  // BCP 47 ("en-US"); none when the system names none
};

OsFacts system_facts();

// A POSIX locale name ("en_US.UTF-8", "sr_RS@latin") as a BCP 47 tag
// ("en-US", "sr-RS"); none for "C", "POSIX" and the empty name.
std::optional<std::string> bcp47_from_posix(std::string_view name);

// A Windows locale name ("en-US", "de-DE_phoneb") as a BCP 47 tag ("en-US",
// "de-DE": the sort order after '_' is no part of it); none for the
// invariant locale's empty name.
std::optional<std::string> bcp47_from_windows(std::string_view name);

// The machine name as the system spells it, in the plugin's words
// ("i686" is "x86", "armv7l" is "arm", "arm64" is "aarch64").
std::string arch_name(std::string_view machine);

}  // namespace casement::plugins::os
