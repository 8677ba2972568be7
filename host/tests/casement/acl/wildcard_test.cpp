#include <gtest/gtest.h>

#include <string>

#include "acl/wildcard.hpp"

namespace {

// Patterns and texts over single characters: '*' is a run, '?' any one unit.
struct Counted {
  bool matches;
  std::size_t steps;
};

Counted match(std::string_view pattern, std::string_view text) {
  std::size_t steps = 0;
  bool m = casement::acl::wildcard_match(
      pattern.size(), text.size(), [&](std::size_t p) { return pattern[p] == '*'; },
      [&](std::size_t p, std::size_t t) {
        ++steps;
        return pattern[p] == '?' || pattern[p] == text[t];
      });
  return {m, steps};
}

TEST(WildcardMatch, AgreesWithRunsOfAnyLength) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  const Case cases[] = {
      {"", "", true},          {"", "a", false},          {"*", "", true},         {"**", "abc", true},
      {"a*", "a", true},       {"*a", "ba", true},        {"*a", "ab", false},     {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "acb", false}, {"*ab*ab", "abab", true},  {"*ab*ab", "aabab", true}, {"?*?", "a", false},
      {"?*?", "ab", true},     {"*a*a*a*b", "aaaab", true}, {"*a*a*a*b", "aaaa", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(match(c.pattern, c.text).matches, c.matches) << c.pattern << " ~ " << c.text;
}

TEST(WildcardMatch, StepsStayWithinPatternTimesText) {
  // Runs between single units: the case that explodes when each run tries
  // every length in turn.
  for (const auto& [pattern, text] : {std::pair{std::string("*a*a*a*a*a*a*b"), std::string(60, 'a')},
                                      std::pair{std::string(12, '*') + "b", std::string(200, 'a')},
                                      std::pair{std::string("*?*?*?*?*?*?*?*?b"), std::string(300, 'a')}}) {
    auto counted = match(pattern, text);
    EXPECT_FALSE(counted.matches);
    EXPECT_LE(counted.steps, (pattern.size() + 1) * (text.size() + 1)) << pattern;
  }
}

}  // namespace
