#pragma once

// A native notification ("toast") for one send_native_notification call: the
// portable procedure, its callbacks and events. What actually shows the toast
// is the platform's (ToastService).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "casement/app.hpp"
#include "main/notification_payload.hpp"

namespace tessle::host {

inline constexpr std::string_view kNotificationClickedEvent = "tessle:notification-clicked";
inline constexpr std::string_view kNotificationDismissedEvent = "tessle:notification-dismissed";
inline constexpr std::string_view kNotificationErrorEvent = "tessle:notification-error";
// The system's instant-message sound, as the toast document names it.
inline constexpr std::string_view kToastAudioSource = "ms-winsoundevent:Notification.IM";

using SharedApp = std::shared_ptr<const casement::AppHandle>;

struct ToastLines {
  std::string line1;  // shown as the toast's title
  std::string line2;
  friend bool operator==(const ToastLines&, const ToastLines&) = default;
};

// With a subtitle: the subtitle, then "title: body" (or the title alone when
// the body is empty). Without: the title, then the body.
ToastLines toast_lines(const TessleNotificationPayload& payload);

// The toast document of the Windows toast schema, both texts XML-escaped.
std::string toast_document(const ToastLines& lines);

// {"conversationId": …, "messageId": …}: both members always, null when the
// payload has none.
casement::Json notification_event_payload(const TessleNotificationPayload& payload);

// Why a toast went away, in the Windows runtime's numbering.
enum class DismissalReason { UserCanceled = 0, ApplicationHidden = 1, TimedOut = 2 };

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
  void operator()(std::optional<DismissalReason> reason) const noexcept;

 private:
  SharedPayload payload_;
  SharedApp app_;
};

struct ToastContent {
  std::string app_id;    // the application's identifier
  std::string app_name;  // the product's name
  ToastLines lines;
};

// The platform's toast service. `show` may block (it runs on the toast's own
// thread); the service keeps both callbacks for as long as the toast can
// still report, and may call them on any thread.
class ToastService {
 public:
  virtual ~ToastService() = default;
  virtual casement::Result<void> show(const ToastContent& content, std::shared_ptr<const ActivatedCallback> activated,
                                      std::shared_ptr<const DismissedCallback> dismissed) = 0;
};

// Body of a toast's thread: builds and shows the toast; a failure to show is
// the page's `tessle:notification-error`.
void show_toast(SharedApp app, SharedPayload payload, const std::shared_ptr<ToastService>& service);

// On the main thread: show, unminimize and focus `main`, ignoring failures.
void show_main_window(const casement::AppHandle& app);

}  // namespace tessle::host
