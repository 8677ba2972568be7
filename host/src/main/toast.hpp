#pragma once

// A native notification ("toast") for one send_native_notification call: the
// portable procedure, its callbacks and events. What actually shows the toast
// is the shell's notifier for the platform.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "casement/app.hpp"
#include "casement/plugins/notification.hpp"
#include "main/notification_payload.hpp"

namespace tessle::host {

inline constexpr std::string_view kNotificationClickedEvent = "tessle:notification-clicked";
inline constexpr std::string_view kNotificationDismissedEvent = "tessle:notification-dismissed";
inline constexpr std::string_view kNotificationErrorEvent = "tessle:notification-error";

using SharedApp = std::shared_ptr<const casement::AppHandle>;

struct ToastLines {
  std::string line1;  // shown as the toast's title
  std::string line2;
  friend bool operator==(const ToastLines&, const ToastLines&) = default;
};

// With a subtitle: the subtitle, then "title: body" (or the title alone when
// the body is empty). Without: the title, then the body.
ToastLines toast_lines(const TessleNotificationPayload& payload);

// {"conversationId": …, "messageId": …}: both members always, null when the
// payload has none.
casement::Json notification_event_payload(const TessleNotificationPayload& payload);

// The user activated the toast: tell the page, then bring `main` forward.
class ActivatedCallback {
 public:
  ActivatedCallback(SharedPayload payload, SharedApp app) : payload_(std::move(payload)), app_(std::move(app)) {}
  void operator()() const noexcept;

 private:
  SharedPayload payload_;
  SharedApp app_;
};

// The toast went away: only the user's own dismissal is the page's news.
class DismissedCallback {
 public:
  DismissedCallback(SharedPayload payload, SharedApp app) : payload_(std::move(payload)), app_(std::move(app)) {}
  void operator()(std::optional<casement::plugins::notification::DismissalReason> reason) const noexcept;

 private:
  SharedPayload payload_;
  SharedApp app_;
};

// Body of a toast's thread: builds and shows the toast; a failure to show is
// the page's `tessle:notification-error`.
void show_toast(SharedApp app, SharedPayload payload,
                const std::shared_ptr<casement::plugins::notification::Notifier>& notifier);

// On the main thread: show, unminimize and focus `main`, ignoring failures.
void show_main_window(const casement::AppHandle& app);

}  // namespace tessle::host
