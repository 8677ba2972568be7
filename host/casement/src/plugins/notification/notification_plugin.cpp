#include "casement/plugins/notification.hpp"

#include <algorithm>
#include <array>

#include "casement/app.hpp"
#include "casement/command_args.hpp"
#include "casement/log.hpp"
#include "plugins/notification/app_registration.hpp"

namespace casement::plugins::notification {

namespace {

// Desktop notifications need no grant here: the user controls them in the
// desktop's own settings.
constexpr std::string_view kGranted = "granted";

// Commands of systems with notification channels, schedules and actions.
constexpr std::array<std::string_view, 8> kMobileOnly = {
    "batch", "cancel", "create_channel", "delete_channel", "get_pending", "list_channels",
    "register_action_types", "register_listener"};

class NotificationPlugin final : public Plugin {
 public:
  explicit NotificationPlugin(std::shared_ptr<Notifier> notifier) : notifier_(std::move(notifier)) {}

  std::string_view name() const override { return kPluginName; }

  // At start the application is made known to the platform's notification
  // service; without it notifications may not show, but nothing else is amiss.
  Result<void> initialize(const AppHandle& app, const Json&) override {
    if (auto registered = register_application(app.config().identifier, app.config().productName); !registered)
      log::warn(kLogTarget, "notifications: the application could not be registered: " + registered.error().message);
    return {};
  }

  bool invoke(const AppHandle& app, std::string_view command, Invoke& call) override {
    if (command == "is_permission_granted") {
      call.resolver.resolve(true);
    } else if (command == "request_permission" || command == "permission_state" || command == "check_permissions") {
      call.resolver.resolve(std::string(kGranted));
    } else if (command == "notify" || command == "show") {
      notify(app, command, call);
    } else if (command == "get_active" || command == "remove_active") {
      call.resolver.reject(Json(not_listable_text(command)));
    } else if (std::find(kMobileOnly.begin(), kMobileOnly.end(), command) != kMobileOnly.end()) {
      call.resolver.reject(Json(mobile_only_text(command)));
    } else {
      return false;
    }
    return true;
  }

 private:
  // {options: {title, body?}}
  void notify(const AppHandle& app, std::string_view command, Invoke& call) {
    CommandArgs args(command, call);
    const Json* options = args.find("options");
    if (!options || !options->is_object()) {
      call.resolver.reject(Json(args.error("options", options ? invalid_type_text(*options, "a map")
                                                              : missing_key_text(command, "options"))
                                    .error()
                                    .message));
      return;
    }
    auto title = read_optional_string(*options, command, "title");
    auto body = title ? read_optional_string(*options, command, "body") : title;
    if (!title || !body) {
      call.resolver.reject(Json((!title ? title : body).error().message));
      return;
    }
    Notification n{.app_id = app.config().identifier,
                   .app_name = app.package_info().name,
                   .title = title->value_or(""),
                   .body = body->value_or("")};
    // The notifier may block on the desktop's service.
    app.spawn([notifier = notifier_, n = std::move(n), resolver = call.resolver] {
      auto shown = notifier->show(n, {});
      if (shown)
        resolver.resolve(nullptr);
      else
        resolver.reject(Json(shown.error().message));
    });
  }

  std::shared_ptr<Notifier> notifier_;
};

}  // namespace

std::string mobile_only_text(std::string_view command) {
  return "notification: " + std::string(command) + " is not available on desktop systems";
}

std::string not_listable_text(std::string_view command) {
  return "notification: " + std::string(command) +
         " is not available here: this system's notifier cannot list or close the notifications it showed";
}

std::shared_ptr<Plugin> make(std::shared_ptr<Notifier> notifier) {
  return std::make_shared<NotificationPlugin>(notifier ? std::move(notifier) : make_notifier());
}

}  // namespace casement::plugins::notification
