#include <gtest/gtest.h>

#include "casement/json.hpp"
#include "runtime/common/ipc_channel.hpp"
#include "runtime/common/page_events.hpp"

using casement::Json;
using casement::detail::PageEvents;

namespace {

TEST(PageEvents, HeldUntilTheBridgeSpeaksThenOneBatchAtATimeInOrder) {
  PageEvents events;
  events.push("a", "1");
  events.push("b", R"({"x":"y"})");
  EXPECT_FALSE(events.take_batch());  // no bridge yet
  events.mark_ready();
  auto first = events.take_batch();
  ASSERT_TRUE(first);
  EXPECT_EQ(Json::parse(*first), Json::parse(R"([{"event":"a","payload":1},{"event":"b","payload":{"x":"y"}}])"));
  events.push("c", "null");
  EXPECT_FALSE(events.take_batch());  // the first is still on its way
  events.delivered();
  auto second = events.take_batch();
  ASSERT_TRUE(second);
  EXPECT_EQ(Json::parse(*second), Json::parse(R"([{"event":"c","payload":null}])"));
  events.delivered();
  EXPECT_FALSE(events.take_batch());  // nothing left
}

TEST(PageEvents, LargePayloadsWaitToBeFetchedOnce) {
  PageEvents events;
  events.mark_ready();
  const std::string large = Json(std::string(casement::detail::channel::kInlineEventBytes, 'x')).dump();
  events.push("big", large);
  events.push("small", "2");
  auto batch = Json::parse(*events.take_batch());
  ASSERT_EQ(batch.size(), 2u);
  EXPECT_EQ(batch[0]["event"], "big");
  EXPECT_FALSE(batch[0].contains("payload"));
  const auto id = batch[0]["fetch"].get<std::uint64_t>();
  EXPECT_EQ(batch[1], Json::parse(R"({"event":"small","payload":2})"));
  EXPECT_EQ(events.take_payload(id), large);
  EXPECT_FALSE(events.take_payload(id));
  EXPECT_FALSE(events.take_payload(id + 1));
}

TEST(PageEvents, ANewDocumentStartsEmptyAndWaitsForItsBridge) {
  PageEvents events;
  events.mark_ready();
  events.push("big", Json(std::string(casement::detail::channel::kInlineEventBytes + 1, 'x')).dump());
  auto id = Json::parse(*events.take_batch())[0]["fetch"].get<std::uint64_t>();
  events.push("queued", "1");
  const auto generation = events.generation();
  events.reset();
  EXPECT_NE(events.generation(), generation);
  EXPECT_FALSE(events.ready());
  EXPECT_EQ(events.waiting(), 0u);
  EXPECT_FALSE(events.take_payload(id));
  events.push("new", "3");
  EXPECT_FALSE(events.take_batch());
  events.mark_ready();
  EXPECT_EQ(Json::parse(*events.take_batch()), Json::parse(R"([{"event":"new","payload":3}])"));
}

}  // namespace
