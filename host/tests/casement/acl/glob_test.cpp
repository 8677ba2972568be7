#include <gtest/gtest.h>

#include "casement/acl/glob.hpp"

using casement::acl::GlobPattern;

namespace {

// Bytes that are not UTF-8 are characters of their own: one "?" each, equal
// only to the same byte, and never to the code point of the same number.
TEST(GlobPattern, InvalidBytesAreCharactersThatMatchOnlyThemselves) {
  struct Case {
    std::string pattern, candidate;
    bool fold_case, matches;
  };
  const Case cases[] = {
      {"?", "\xE2\x82\xAC", false, true},           // one code point
      {"a?b", "a\xE2\x82" "b", false, false},       // a truncated sequence is two bytes
      {"a??b", "a\xE2\x82" "b", false, true},
      {"\xFF", "\xFF", false, true},
      {"\xFF", "\xFE", false, false},
      {"\xFF", "\xC3\xBF", false, false},           // U+00FF
      {"[\xFF]", "\xC3\xBF", false, false},
      {"[\xFF]", "\xFF", false, true},
      {"[!a]", "\xFF", false, true},
      {"[\x80-\xFF]", "\x90", false, true},
      {"[\x80-\xFF]", "\xC3\xA9", false, false},    // U+00E9 lies between the numbers, not the bytes
      {"*\xFF", "abc\xFF", false, true},
      {"*\xFF", "abc\xC3\xBF", false, false},
      {"A?", "a\xFF", true, true},
      {"\xC3\x84", "\xC3\xA4", true, false},        // only ASCII letters fold
  };
  for (const auto& c : cases) {
    auto glob = GlobPattern::compile(c.pattern);
    ASSERT_TRUE(glob) << testing::PrintToString(c.pattern);
    EXPECT_EQ(glob->matches(c.candidate, c.fold_case), c.matches)
        << testing::PrintToString(c.pattern) << " ~ " << testing::PrintToString(c.candidate);
  }
}

}  // namespace
