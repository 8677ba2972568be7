#pragma once

// The Linux notifier: the desktop's notification server over D-Bus
// (org.freedesktop.Notifications).

#include <atomic>
#include <cstddef>
#include <memory>

#include "casement/platform/linux/session_bus.hpp"
#include "casement/plugins/notification.hpp"

namespace casement::plugins::notification {

inline constexpr const char* kNotificationsName = "org.freedesktop.Notifications";
inline constexpr const char* kNotificationsPath = "/org/freedesktop/Notifications";
inline constexpr const char* kNotificationsInterface = "org.freedesktop.Notifications";
inline constexpr const char* kDefaultAction = "default";
// The freedesktop sound theme's instant-message sound.
inline constexpr const char* kInstantMessageSound = "message-new-instant";

class NotificationRegistry;

class BusNotifier final : public Notifier {
 public:
  explicit BusNotifier(std::shared_ptr<platform::SessionBus> bus);

  // Blocks the calling thread until the server took the notification or
  // refused it.
  Result<void> show(const Notification& notification, Callbacks callbacks) override;

  // Notifications whose callbacks are still held (for tests).
  std::size_t open_count() const;

 private:
  std::shared_ptr<platform::SessionBus> bus_;
  std::shared_ptr<NotificationRegistry> registry_;
};

}  // namespace casement::plugins::notification
