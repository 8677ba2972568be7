#pragma once

#include <memory>
#include <optional>
#include <string>

#include "casement/error.hpp"
#include "casement/json.hpp"

namespace tessle::host {

// What the page asks a native notification to show, and which conversation
// and message it stands for. Field order is the order of the array form.
struct TessleNotificationPayload {
  std::string title;
  std::string body;
  // Absent unless given: a designated initializer may leave any of them out.
  std::optional<std::string> subtitle{};
  std::optional<std::string> conversationId{};
  std::optional<std::string> messageId{};
  std::optional<std::string> soundName{};
  std::optional<bool> isGroup{};
  std::optional<std::string> senderName{};
  std::optional<std::string> groupName{};
  std::optional<std::string> message{};

  friend bool operator==(const TessleNotificationPayload&, const TessleNotificationPayload&) = default;
};

// Immutable once read; the toast thread and both toast callbacks share it.
using SharedPayload = std::shared_ptr<const TessleNotificationPayload>;

// Reads the object form or the array form. The error is the reader's text
// ("missing field `title`", "invalid type: …", "invalid length …").
std::expected<TessleNotificationPayload, std::string> read_notification_payload(const casement::Json& value);

}  // namespace tessle::host
