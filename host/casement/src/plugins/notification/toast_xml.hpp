#pragma once

// The document the Windows notifier hands the system for a notification (the
// toast schema). Portable text, so it is built and tested everywhere.

#include <string>
#include <string_view>

#include "casement/plugins/notification.hpp"

namespace casement::plugins::notification {

// The system's instant-message sound, as the document names it.
inline constexpr std::string_view kToastInstantMessageSound = "ms-winsoundevent:Notification.IM";

// The title and the body as the toast's two texts, both XML-escaped, and the
// notification's sound.
std::string toast_document(const Notification& notification);

}  // namespace casement::plugins::notification
