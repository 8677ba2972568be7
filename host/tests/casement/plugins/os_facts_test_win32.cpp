#include <gtest/gtest.h>

#include "plugins/os/os_facts.hpp"

namespace os = casement::plugins::os;

TEST(OsFacts, WindowsLocaleNamesReadAsLanguageTags) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"en-US", "en-US"}, {"de-DE_phoneb", "de-DE"}, {"sr-Latn-RS", "sr-Latn-RS"}, {"", std::nullopt}};
  for (const auto& [name, tag] : cases) EXPECT_EQ(os::bcp47_from_windows(name), tag) << name;
}

TEST(OsFacts, TheSystemsFactsAreThoseOfWindows) {
  auto facts = os::system_facts();
  EXPECT_EQ(facts.family, "windows");
  EXPECT_EQ(facts.os_type, "windows");
  EXPECT_EQ(facts.platform, "windows");
  EXPECT_EQ(facts.exe_extension, "exe");
  EXPECT_EQ(facts.arch, "x86_64");
  // major.minor.build, all numbers
  int dots = 0;
  for (char c : facts.version) {
    dots += c == '.';
    EXPECT_TRUE(c == '.' || (c >= '0' && c <= '9')) << facts.version;
  }
  EXPECT_EQ(dots, 2) << facts.version;
  EXPECT_TRUE(facts.locale && !facts.locale->empty());
}
