#include <gtest/gtest.h>

#include "main/notification_payload.hpp"

namespace {

using casement::Json;
using tessle::host::read_notification_payload;
using tessle::host::TessleNotificationPayload;

constexpr const char* kTenElements = "struct TessleNotificationPayload with 10 elements";

std::string error_of(const char* json) {
  auto r = read_notification_payload(Json::parse(json));
  return r ? std::string("<read>") : r.error();
}

TEST(NotificationPayload, ObjectForm) {
  auto minimal = read_notification_payload(Json::parse(R"({"title":"T","body":""})"));
  ASSERT_TRUE(minimal);
  EXPECT_EQ(*minimal, (TessleNotificationPayload{.title = "T", .body = ""}));

  auto full = read_notification_payload(Json::parse(R"({
    "title":"T","body":"B","subtitle":"","conversationId":"c1","messageId":"m1","soundName":"s",
    "isGroup":true,"senderName":"Ann","groupName":"G","message":"M",
    "other":[1,2],"more":{"x":1},"none":null,"Title":5})"));
  ASSERT_TRUE(full);
  EXPECT_EQ(*full, (TessleNotificationPayload{"T", "B", "", "c1", "m1", "s", true, "Ann", "G", "M"}));

  auto nulls = read_notification_payload(
      Json::parse(R"({"title":"T","body":"B","subtitle":null,"isGroup":null,"message":null})"));
  ASSERT_TRUE(nulls);
  EXPECT_EQ(*nulls, (TessleNotificationPayload{.title = "T", .body = "B"}));
}

TEST(NotificationPayload, ObjectFormFailures) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {R"({})", "missing field `title`"},
      {R"({"title":"T"})", "missing field `body`"},
      {R"({"body":"B"})", "missing field `title`"},
      {R"({"Title":"T","body":"B"})", "missing field `title`"},
      // "body" sorts before "title": its value is read, and fails, first.
      {R"({"title":5,"body":true})", "invalid type: boolean `true`, expected a string"},
      {R"({"title":5,"body":"B"})", "invalid type: integer `5`, expected a string"},
      {R"({"title":null,"body":"B"})", "invalid type: null, expected a string"},
      {R"({"title":"T","body":null})", "invalid type: null, expected a string"},
      {R"({"title":"T","body":"B","isGroup":"yes"})", "invalid type: string \"yes\", expected a boolean"},
      {R"({"title":"T","body":"B","isGroup":1})", "invalid type: integer `1`, expected a boolean"},
      {R"({"title":"T","body":"B","subtitle":2.5})", "invalid type: floating point `2.5`, expected a string"},
      {R"({"title":"T","body":"B","messageId":[]})", "invalid type: sequence, expected a string"},
      {R"({"title":"T","body":"B","conversationId":{}})", "invalid type: map, expected a string"},
      // Of two bad values the one whose key sorts first wins.
      {R"({"title":"T","body":"B","soundName":1,"isGroup":"x"})", "invalid type: string \"x\", expected a boolean"},
      // A bad value is reported even when a required field is missing.
      {R"({"subtitle":false})", "invalid type: boolean `false`, expected a string"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.json), c.error) << c.json;
}

TEST(NotificationPayload, ArrayForm) {
  auto two = read_notification_payload(Json::parse(R"(["T","B"])"));
  ASSERT_TRUE(two);
  EXPECT_EQ(*two, (TessleNotificationPayload{.title = "T", .body = "B"}));

  auto gap = read_notification_payload(Json::parse(R"(["T","B",null,"c1"])"));
  ASSERT_TRUE(gap);
  EXPECT_EQ(gap->subtitle, std::nullopt);
  EXPECT_EQ(gap->conversationId, "c1");

  auto ten = read_notification_payload(Json::parse(R"(["T","B","S","c","m","snd",false,"A","G","M"])"));
  ASSERT_TRUE(ten);
  EXPECT_EQ(*ten, (TessleNotificationPayload{"T", "B", "S", "c", "m", "snd", false, "A", "G", "M"}));
}

TEST(NotificationPayload, ArrayFormFailures) {
  struct Case {
    const char* json;
    std::string error;
  };
  const Case cases[] = {
      {"[]", std::string("invalid length 0, expected ") + kTenElements},
      {R"(["T"])", std::string("invalid length 1, expected ") + kTenElements},
      {"[1]", "invalid type: integer `1`, expected a string"},
      {R"(["T",null])", "invalid type: null, expected a string"},
      {R"(["T","B",1])", "invalid type: integer `1`, expected a string"},
      {R"(["T","B",null,null,null,null,"no"])", "invalid type: string \"no\", expected a boolean"},
      {R"(["T","B",null,null,null,null,null,null,null,null,null])", "invalid length 11, expected fewer elements in array"},
      {R"(["T","B",null,null,null,null,null,null,null,null,1,2,3])", "invalid length 13, expected fewer elements in array"},
      // The first ten are read before the length counts.
      {R"(["T","B",null,null,null,null,null,null,null,7,null])", "invalid type: integer `7`, expected a string"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.json), c.error) << c.json;
}

TEST(NotificationPayload, NeitherObjectNorArray) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {R"("text")", "invalid type: string \"text\", expected struct TessleNotificationPayload"},
      {"3", "invalid type: integer `3`, expected struct TessleNotificationPayload"},
      {"true", "invalid type: boolean `true`, expected struct TessleNotificationPayload"},
      {"null", "invalid type: null, expected struct TessleNotificationPayload"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.json), c.error) << c.json;
}

}  // namespace
