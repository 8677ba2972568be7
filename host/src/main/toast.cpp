#include "main/toast.hpp"

#include "main/lifecycle.hpp"

namespace tessle::host {

using casement::Json;
namespace notification = casement::plugins::notification;

ToastLines toast_lines(const TessleNotificationPayload& p) {
  if (!p.subtitle) return {p.title, p.body};
  if (p.body.empty()) return {*p.subtitle, p.title};
  return {*p.subtitle, p.title + ": " + p.body};
}

namespace {

Json optional_text(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

}  // namespace

Json notification_event_payload(const TessleNotificationPayload& p) {
  // "conversationId" sorts before "messageId", so the object keeps the
  // members in the order the page expects.
  Json event = Json::object();
  event["conversationId"] = optional_text(p.conversationId);
  event["messageId"] = optional_text(p.messageId);
  return event;
}

void ActivatedCallback::operator()() const noexcept {
  try {
    // The event goes out before the window task, so the page hears of the
    // click before the window comes forward.
    (void)app_->emit(kNotificationClickedEvent, notification_event_payload(*payload_));
    app_->run_on_main_thread([app = app_] { show_main_window(*app); });
  } catch (...) {
    // Never let a failure escape into the toast service's thread.
  }
}

void DismissedCallback::operator()(std::optional<notification::DismissalReason> reason) const noexcept {
  if (reason != notification::DismissalReason::ByUser) return;
  try {
    (void)app_->emit(kNotificationDismissedEvent, notification_event_payload(*payload_));
  } catch (...) {
  }
}

void show_toast(SharedApp app, SharedPayload payload, const std::shared_ptr<notification::Notifier>& notifier) {
  auto [title, body] = toast_lines(*payload);
  notification::Notification toast{app->config().identifier, app->config().productName, std::move(title),
                                   std::move(body), notification::Sound::InstantMessage};
  auto shown = notifier->show(toast, {ActivatedCallback(payload, app), DismissedCallback(payload, app)});
  if (!shown) (void)app->emit(kNotificationErrorEvent, Json(shown.error().message));
}

void show_main_window(const casement::AppHandle& app) {
  auto main = app.get_window(kMainWindow);
  if (!main) return;
  (void)main->show();
  (void)main->unminimize();
  (void)main->set_focus();
}

}  // namespace tessle::host
