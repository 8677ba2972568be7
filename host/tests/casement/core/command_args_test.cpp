#include <gtest/gtest.h>

#include "casement/command_args.hpp"

namespace {

using casement::Json;
using casement::describe_found;

TEST(DescribeFound, EveryKindOfValue) {
  struct Case {
    const char* json;
    const char* found;
  };
  const Case cases[] = {
      {"null", "null"},
      {"5", "integer `5`"},
      {"-1", "integer `-1`"},
      {"18446744073709551615", "integer `18446744073709551615`"},
      {"-9223372036854775808", "integer `-9223372036854775808`"},
      {"2.5", "floating point `2.5`"},
      {"1e3", "floating point `1000.0`"},
      {"2.0", "floating point `2.0`"},
      {"-0.0", "floating point `-0.0`"},
      {"0.1", "floating point `0.1`"},
      {"1e20", "floating point `1e+20`"},
      {"1.5e-7", "floating point `1.5e-07`"},
      // Beyond 64 bits an integer is read as floating point.
      {"18446744073709551616", "floating point `18446744073709551616.0`"},
      {"-9223372036854775809", "floating point `-9223372036854775808.0`"},
      {"true", "boolean `true`"},
      {"false", "boolean `false`"},
      {R"("abc")", R"(string "abc")"},
      {R"("")", R"(string "")"},
      {R"("a\"b\\c")", R"(string "a\"b\\c")"},
      {R"("line\nnext\ttab\r")", R"(string "line\nnext\ttab\r")"},
      {R"("\u0000\u001b\u007f\u0085")", R"(string "\0\u{1b}\u{7f}\u{85}")"},
      {R"("é 😀 <&>")", R"(string "é 😀 <&>")"},
      {"[]", "sequence"},
      {"[1,2]", "sequence"},
      {"{}", "map"},
      {R"({"a":1})", "map"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe_found(Json::parse(c.json)), c.found) << c.json;
}

TEST(DescribeFound, IntegersMadeInCodeReadAsFromText) {
  EXPECT_EQ(describe_found(Json(5)), "integer `5`");
  EXPECT_EQ(describe_found(Json(-3)), "integer `-3`");
  EXPECT_EQ(describe_found(Json(7u)), "integer `7`");
  EXPECT_EQ(describe_found(Json(1e3)), "floating point `1000.0`");
}

TEST(ArgumentTexts, Shapes) {
  EXPECT_EQ(casement::invalid_args_text("count", "set_taskbar_badge", "why"),
            "invalid args `count` for command `set_taskbar_badge`: why");
  EXPECT_EQ(casement::missing_key_text("send_native_notification", "payload"),
            "command send_native_notification missing required key payload");
  EXPECT_EQ(casement::invalid_type_text(Json(true), "u32"), "invalid type: boolean `true`, expected u32");
  EXPECT_EQ(casement::invalid_value_text(Json(-1), "u32"), "invalid value: integer `-1`, expected u32");
  EXPECT_EQ(casement::invalid_length_text(11, "fewer elements in array"),
            "invalid length 11, expected fewer elements in array");
}

TEST(ReadOptionalU32, Bounds) {
  auto read = [](const char* args) { return casement::read_optional_u32(Json::parse(args), "c", "count"); };
  EXPECT_EQ(read(R"({"count":0})").value(), 0u);
  EXPECT_EQ(read(R"({"count":4294967295})").value(), 4294967295u);
  EXPECT_EQ(read(R"({"count":-0})").value(), 0u);  // an integer in the text, so an integer
  EXPECT_EQ(read(R"({})").value(), std::nullopt);
  EXPECT_EQ(read(R"({"count":null})").value(), std::nullopt);
  EXPECT_EQ(read(R"({"Count":3})").value(), std::nullopt);
  EXPECT_EQ(casement::read_optional_u32(Json(-5), "c", "count").value(), std::nullopt);  // not an object
  EXPECT_EQ(read(R"({"count":-9223372036854775808})").error().message,
            "invalid args `count` for command `c`: invalid value: integer `-9223372036854775808`, expected u32");
  EXPECT_EQ(read(R"({"count":1.0})").error().message,
            "invalid args `count` for command `c`: invalid type: floating point `1.0`, expected u32");
  EXPECT_EQ(casement::read_optional_u32(Json{{"count", 4294967296LL}}, "c", "count").error().message,
            "invalid args `count` for command `c`: invalid value: integer `4294967296`, expected u32");
}

}  // namespace
