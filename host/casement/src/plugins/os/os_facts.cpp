#include "plugins/os/os_facts.hpp"

namespace casement::plugins::os {

std::optional<std::string> bcp47_from_posix(std::string_view name) {
  name = name.substr(0, name.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return std::nullopt;
  std::string tag(name);
  for (char& c : tag)
    if (c == '_') c = '-';
  return tag;
}

std::optional<std::string> bcp47_from_windows(std::string_view name) {
  name = name.substr(0, name.find('_'));
  if (name.empty()) return std::nullopt;
  return std::string(name);
}

std::string arch_name(std::string_view machine) {
  if (machine == "amd64") return "x86_64";
  if (machine == "i386" || machine == "i486" || machine == "i586" || machine == "i686") return "x86";
  if (machine == "arm64") return "aarch64";
  if (machine.starts_with("armv")) return "arm";
  return std::string(machine);
}

}  // namespace casement::plugins::os
