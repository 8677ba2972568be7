#include <gtest/gtest.h>

#include <limits>

#include "runtime/common/ipc_channel.hpp"

namespace channel = casement::detail::channel;
using casement::Bytes;
using casement::Json;

namespace {

Bytes bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The JSON arguments beside raw bytes, from the bytes call's query.
TEST(ChannelRawArgs, ReadsAnObjectOrRefusesWithItsText) {
  EXPECT_EQ(*channel::decode_raw_args(""), Json::object());
  EXPECT_EQ(*channel::decode_raw_args("%7B%22path%22%3A%22a%2Fb%22%7D"), Json({{"path", "a/b"}}));
  struct Case {
    std::string query;
    std::string text;
  };
  const Case refused[] = {
      {"%ZZ", std::string(channel::kBadArgsText)},
      {"%FF", std::string(channel::kBadArgsText)},
      {"%5B1%5D", std::string(channel::kNotObjectText)},
      {"%7B", channel::not_json_text("syntax error at byte 2")},
      {std::string(3 * channel::kMaxRawArgsBytes + 1, 'a'), channel::body_too_large_text()},
  };
  for (const auto& c : refused) {
    auto args = channel::decode_raw_args(c.query);
    ASSERT_FALSE(args) << c.query.substr(0, 16);
    EXPECT_EQ(args.error().message, c.text) << c.query.substr(0, 16);
  }
}

TEST(ChannelPath, ReadsRouteAndName) {
  struct Case {
    std::string path;
    channel::Route route;
    std::string name;
  };
  const Case cases[] = {
      {"/call/set_taskbar_badge", channel::Route::Call, "set_taskbar_badge"},
      {"/call/plugin%3Afs%7Cread_dir", channel::Route::Call, "plugin:fs|read_dir"},
      {"/call/plugin:window|show", channel::Route::Call, "plugin:window|show"},
      {"/call/%C3%A9t%C3%A9", channel::Route::Call, "\xC3\xA9t\xC3\xA9"},
      {"/bytes/plugin%3Afs%7Cwrite_file", channel::Route::Bytes, "plugin:fs|write_file"},
      {"/event/42", channel::Route::Event, "42"},
      {"/part/7", channel::Route::Part, "7"},
  };
  for (const auto& c : cases) {
    auto target = channel::parse_path(c.path);
    ASSERT_TRUE(target) << c.path << ": " << target.error().message;
    EXPECT_EQ(target->route, c.route) << c.path;
    EXPECT_EQ(target->name, c.name) << c.path;
  }
}

TEST(ChannelPath, RefusesWhatNamesNoCommand) {
  const std::pair<std::string, std::string> cases[] = {
      {"/call/", std::string(channel::kNoNameText)},
      {"/bytes/", std::string(channel::kNoNameText)},
      {"/call/%00", std::string()},  // a NUL is a byte like any other: accepted below
      {"/call/%E0%A4", std::string(channel::kBadNameText)},  // cut-off UTF-8
      {"/call/%ZZ", std::string(channel::kBadNameText)},
      {"/call/abc%4", std::string(channel::kBadNameText)},
      {"/call/%ED%A0%80", std::string(channel::kBadNameText)},  // a surrogate
      {"/", channel::unknown_route_text("/")},
      {"/invoke/x", channel::unknown_route_text("/invoke/x")},
      {"/event/", channel::no_event_text("")},
      {"/event/1x", channel::no_event_text("1x")},
      {"/event/99999999999999999999", channel::no_event_text("99999999999999999999")},
      {"/part/", channel::bad_upload_text("")},
      {"/part/7/x", channel::bad_upload_text("7/x")},
  };
  for (const auto& [path, text] : cases) {
    auto target = channel::parse_path(path);
    if (text.empty()) {
      EXPECT_TRUE(target) << path;
      continue;
    }
    ASSERT_FALSE(target) << path;
    EXPECT_EQ(target.error().message, text) << path;
  }
}

TEST(ChannelPath, NameSizeIsCheckedBeforeAndAfterDecoding) {
  std::string at_limit(channel::kMaxNameBytes, 'a');
  EXPECT_TRUE(channel::parse_path("/call/" + at_limit));
  auto over = channel::parse_path("/call/" + at_limit + "a");
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().message, "the command name is longer than 1024 bytes");
  // 1 MB of name is refused without decoding it.
  auto huge = channel::parse_path("/call/" + std::string(1 << 20, 'x'));
  ASSERT_FALSE(huge);
  EXPECT_EQ(huge.error().message, channel::name_too_long_text());
  // Encoded, 400 characters are 400 bytes: within the limit.
  std::string encoded;
  for (int i = 0; i < 400; ++i) encoded += "%41";
  auto decoded = channel::parse_path("/call/" + encoded);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->name, std::string(400, 'A'));
}

TEST(ChannelBody, JsonArgumentsMustBeAnObject) {
  auto empty = channel::decode_body(channel::Route::Call, {});
  ASSERT_TRUE(empty);
  EXPECT_EQ(std::get<Json>(*empty), Json::object());
  auto object = channel::decode_body(channel::Route::Call, bytes(R"({"count":3})"));
  ASSERT_TRUE(object);
  EXPECT_EQ(std::get<Json>(*object), Json({{"count", 3}}));

  const std::pair<std::string, std::string> refused[] = {
      {"[1,2]", std::string(channel::kNotObjectText)},
      {"\"text\"", std::string(channel::kNotObjectText)},
      {"null", std::string(channel::kNotObjectText)},
      {"{\"a\":", channel::not_json_text("syntax error at byte 6")},
      {"{} x", channel::not_json_text("syntax error at byte 4")},
      {"\xff", channel::not_json_text("syntax error at byte 1")},
  };
  for (const auto& [body, text] : refused) {
    auto r = channel::decode_body(channel::Route::Call, bytes(body));
    ASSERT_FALSE(r) << body;
    EXPECT_EQ(r.error().message, text) << body;
  }
}

// A number a double cannot hold is refused, whatever its notation; an
// integer past 64 bits that a double holds reads as one, as in the page.
TEST(ChannelBody, NumbersTooLargeForADoubleAreRefused) {
  const std::string refused[] = {"1e400", "-1e309", R"({"a":[1e999]})", R"({"event":"x","payload":1e400})",
                                 "{\"a\":1" + std::string(400, '0') + "}"};
  for (const auto& body : refused) {
    auto r = channel::decode_body(channel::Route::Call, bytes(body));
    ASSERT_FALSE(r) << body;
    EXPECT_EQ(r.error().code, casement::ErrorCode::InvalidArgs) << body;
    EXPECT_EQ(r.error().message, channel::not_json_text(channel::kNumberTooLargeReason)) << body;
  }

  const std::pair<std::string, Json> accepted[] = {
      {R"({"a":18446744073709551615})", Json{{"a", std::numeric_limits<std::uint64_t>::max()}}},
      {R"({"a":-9223372036854775808})", Json{{"a", std::numeric_limits<std::int64_t>::min()}}},
      {R"({"a":18446744073709551616})", Json{{"a", 18446744073709551616.0}}},
      {R"({"a":1e-400})", Json{{"a", 0.0}}},
  };
  for (const auto& [body, args] : accepted) {
    auto r = channel::decode_body(channel::Route::Call, bytes(body));
    ASSERT_TRUE(r) << body;
    const auto& json = std::get<Json>(*r);
    EXPECT_EQ(json, args) << body;
    EXPECT_EQ(json["a"].type(), args["a"].type()) << body;
  }
}

TEST(ChannelBody, RawBytesPassAsTheyAreUpToTheLimit) {
  Bytes data = {0, 1, 0xFE, 0xFF};
  auto r = channel::decode_body(channel::Route::Bytes, data);
  ASSERT_TRUE(r);
  EXPECT_EQ(std::get<Bytes>(*r), data);
  auto at_limit = channel::decode_body(channel::Route::Bytes, Bytes(channel::kMaxBodyBytes));
  EXPECT_TRUE(at_limit);
  for (auto route : {channel::Route::Bytes, channel::Route::Call}) {
    auto over = channel::decode_body(route, Bytes(channel::kMaxBodyBytes + 1));
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().message, "the call's body is larger than 33554432 bytes");
  }
}

TEST(ChannelAnswer, StatusAndMediaTypeTellTheKind) {
  auto resolved = channel::encode({true, Json({{"a", 1}})});
  EXPECT_EQ(resolved.status, 200);
  EXPECT_EQ(resolved.content_type, channel::kJsonType);
  EXPECT_EQ(resolved.body, R"({"a":1})");
  auto bytes_answer = channel::encode({true, Bytes{1, 2, 3}});
  EXPECT_EQ(bytes_answer.status, 200);
  EXPECT_EQ(bytes_answer.content_type, channel::kBytesType);
  EXPECT_EQ(bytes_answer.body, std::string("\x01\x02\x03"));
  auto rejected = channel::reject("Command x not found");
  EXPECT_EQ(rejected.status, 400);
  EXPECT_EQ(rejected.body, "\"Command x not found\"");
  // A text that is not UTF-8 still makes a valid answer.
  auto odd = channel::encode({false, Json(std::string("bad \xff byte"))});
  EXPECT_EQ(odd.body, "\"bad \xEF\xBF\xBD byte\"");
}

}  // namespace
