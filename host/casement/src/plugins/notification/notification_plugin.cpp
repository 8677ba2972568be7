#include "casement/plugins/notification.hpp"

#include "casement/app_handle.hpp"
#include "casement/log.hpp"
#include "plugins/notification/app_registration.hpp"

namespace casement::plugins::notification {

namespace {

// Its commands are not served yet; at start it makes the application known
// to the platform's notification service.
class NotificationPlugin final : public Plugin {
 public:
  std::string_view name() const override { return kPluginName; }

  Result<void> initialize(const AppHandle& app, const Json&) override {
    // Without it notifications may not show, but nothing else is amiss.
    if (auto registered = register_application(app.config().identifier, app.config().productName); !registered)
      log::warn(kLogTarget, "notifications: the application could not be registered: " + registered.error().message);
    return {};
  }
};

}  // namespace

std::shared_ptr<Plugin> make() { return std::make_shared<NotificationPlugin>(); }

}  // namespace casement::plugins::notification
