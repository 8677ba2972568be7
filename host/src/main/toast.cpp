#include "main/toast.hpp"

#include "main/lifecycle.hpp"

namespace tessle::host {

using casement::Json;

ToastLines toast_lines(const TessleNotificationPayload& p) {
  if (!p.subtitle) return {p.title, p.body};
  if (p.body.empty()) return {*p.subtitle, p.title};
  return {*p.subtitle, p.title + ": " + p.body};
}

namespace {

std::string xml_escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

Json optional_text(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

}  // namespace

std::string toast_document(const ToastLines& lines) {
  return "<toast><visual><binding template=\"ToastGeneric\"><text id=\"1\">" + xml_escaped(lines.line1) +
         "</text><text id=\"2\">" + xml_escaped(lines.line2) + "</text></binding></visual><audio src=\"" +
         std::string(kToastAudioSource) + "\"/></toast>";
}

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

void DismissedCallback::operator()(std::optional<DismissalReason> reason) const noexcept {
  if (reason != DismissalReason::UserCanceled) return;
  try {
    (void)app_->emit(kNotificationDismissedEvent, notification_event_payload(*payload_));
  } catch (...) {
  }
}

void show_toast(SharedApp app, SharedPayload payload, const std::shared_ptr<ToastService>& service) {
  ToastContent content{app->config().identifier, app->config().productName, toast_lines(*payload)};
  auto activated = std::make_shared<const ActivatedCallback>(payload, app);
  auto dismissed = std::make_shared<const DismissedCallback>(payload, app);
  auto shown = service->show(content, std::move(activated), std::move(dismissed));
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
