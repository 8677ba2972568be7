#include <gtest/gtest.h>

#include "plugins/os/os_facts.hpp"

namespace os = casement::plugins::os;

TEST(OsFacts, PosixLocaleNamesReadAsLanguageTags) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"en_US.UTF-8", "en-US"}, {"de_DE", "de-DE"},      {"sr_RS@latin", "sr-RS"}, {"fr", "fr"},
      {"C", std::nullopt},       {"C.UTF-8", std::nullopt}, {"POSIX", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [name, tag] : cases) EXPECT_EQ(os::bcp47_from_posix(name), tag) << name;
}

TEST(OsFacts, MachineNamesReadAsThePluginsArchitectures) {
  const std::pair<const char*, const char*> cases[] = {
      {"x86_64", "x86_64"}, {"amd64", "x86_64"}, {"i686", "x86"},        {"aarch64", "aarch64"},
      {"arm64", "aarch64"}, {"armv7l", "arm"},    {"riscv64", "riscv64"},
  };
  for (const auto& [machine, arch] : cases) EXPECT_EQ(os::arch_name(machine), arch) << machine;
}

TEST(OsFacts, TheSystemsFactsAreThoseOfLinux) {
  auto facts = os::system_facts();
  EXPECT_EQ(facts.family, "unix");
  EXPECT_EQ(facts.os_type, "linux");
  EXPECT_EQ(facts.exe_extension, "");
  EXPECT_FALSE(facts.arch.empty());
  EXPECT_FALSE(facts.version.empty());
}
