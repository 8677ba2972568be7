#include <gtest/gtest.h>

#include "runtime/common/ipc_channel.hpp"
#include "runtime/common/upload_parts.hpp"

namespace channel = casement::detail::channel;
using casement::Bytes;
using casement::detail::upload_of;
using casement::detail::UploadParts;

namespace {

constexpr std::string_view kPage = "http://casement.localhost";

Bytes bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(UploadParts, JoinsPiecesInOrderOnceAndKeepsUploadsApart) {
  UploadParts parts;
  ASSERT_TRUE(parts.add("1", kPage, bytes("{\"a\":")));
  ASSERT_TRUE(parts.add("2", kPage, bytes("other")));
  ASSERT_TRUE(parts.add("1", kPage, bytes("1}")));
  auto joined = parts.take("1", kPage);
  ASSERT_TRUE(joined);
  EXPECT_EQ(*joined, bytes("{\"a\":1}"));
  auto again = parts.take("1", kPage);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().message, channel::bad_upload_text("1"));
  EXPECT_EQ(parts.waiting(), 1u);
  parts.reset();
  EXPECT_FALSE(parts.take("2", kPage));
}

// A frame of another origin inside the page can neither add to the page's
// upload nor take it; the page's upload survives both attempts.
TEST(UploadParts, AnUploadBelongsToTheOriginThatBeganIt) {
  UploadParts parts;
  ASSERT_TRUE(parts.add("1", kPage, bytes("mine")));
  auto added = parts.add("1", "https://evil.example", bytes("theirs"));
  ASSERT_FALSE(added);
  EXPECT_EQ(added.error().code, casement::ErrorCode::NotAllowed);
  EXPECT_FALSE(parts.take("1", "https://evil.example"));
  auto joined = parts.take("1", kPage);
  ASSERT_TRUE(joined);
  EXPECT_EQ(*joined, bytes("mine"));
}

TEST(UploadParts, AnUploadPastTheBodyLimitIsDropped) {
  UploadParts parts;
  const Bytes half(channel::kMaxBodyBytes / 2, 'x');
  ASSERT_TRUE(parts.add("1", kPage, half));
  ASSERT_TRUE(parts.add("1", kPage, half));  // exactly at the limit
  auto over = parts.add("1", kPage, bytes("y"));
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().message, channel::body_too_large_text());
  EXPECT_FALSE(parts.take("1", kPage));
}

TEST(UploadParts, ReadsTheUploadOfACall) {
  EXPECT_EQ(upload_of(std::string("upload=12")), "12");
  EXPECT_EQ(upload_of(std::string("upload=")), "");
  EXPECT_EQ(upload_of(std::nullopt), std::nullopt);
  EXPECT_EQ(upload_of(std::string("x=1")), std::nullopt);
}

}  // namespace
