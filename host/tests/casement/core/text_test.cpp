#include <gtest/gtest.h>

#include "casement/utf8.hpp"
#include "core/text.hpp"

namespace text = casement::detail;

namespace {

// The check and the lossy decoder read UTF-8 alike: text passes the check
// exactly when decoding leaves it as it is.
TEST(ValidUtf8, AcceptsWhatTheLossyDecoderKeeps) {
  const std::string inputs[] = {
      "", "plain", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", std::string("a\0b", 3),
      "\xED\x9F\xBF", "\xEF\xBF\xBF", "\xF4\x8F\xBF\xBF",       // the highest below a gap or the end
      "\x80", "\xFF", "\xE2\x82", "a\xF0\x9F\x98",              // stray or cut short
      "\xC0\xAF", "\xC1\xBF", "\xE0\x9F\xBF", "\xF0\x8F\xBF\xBF",  // overlong
      "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80",   // surrogate, past U+10FFFF
  };
  for (const auto& s : inputs)
    EXPECT_EQ(text::valid_utf8(s), casement::utf8_lossy(s) == s) << testing::PrintToString(s);
}

TEST(PercentDecode, StrictFailsWhereLenientKeepsTheBytes) {
  struct Case {
    std::string in;
    std::optional<std::string> strict;
    std::string lenient;
  };
  const Case cases[] = {
      {"a%20b%2f", "a b/", "a b/"},
      {"%C3%A9", "\xC3\xA9", "\xC3\xA9"},
      {"%FF", std::nullopt, "\xFF"},  // not UTF-8
      {"%4", std::nullopt, "%4"},
      {"ab%", std::nullopt, "ab%"},
      {"%zz1", std::nullopt, "%zz1"},
      {"%%41", std::nullopt, "%A"},   // a broken escape, then a whole one
      {"%4%41", std::nullopt, "%4A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::percent_decode(c.in), c.strict) << c.in;
    EXPECT_EQ(text::percent_decode_lenient(c.in), c.lenient) << c.in;
  }
}

// Latin-1 letters keep their case whatever the locale says of the byte.
TEST(AsciiLower, ChangesOnlyAsciiLetters) {
  EXPECT_EQ(text::ascii_lower(std::string_view("AZaz09@[`{\xC0\xC9\xDE\xFF")), "azaz09@[`{\xC0\xC9\xDE\xFF");
  EXPECT_EQ(text::ascii_lower(U'Q'), U'q');
  EXPECT_EQ(text::ascii_lower(U'\u00C9'), U'\u00C9');
  EXPECT_EQ(text::ascii_lower(char32_t{0x110000 + 'A'}), char32_t{0x110000 + 'A'});
}

}  // namespace
