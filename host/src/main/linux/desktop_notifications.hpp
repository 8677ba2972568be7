#pragma once

// The Linux toast service: the desktop's notification server over D-Bus
// (org.freedesktop.Notifications).

#include <atomic>
#include <cstddef>
#include <memory>

#include "main/linux/session_bus.hpp"
#include "main/toast.hpp"

namespace tessle::host::linux_desktop {

inline constexpr const char* kNotificationsName = "org.freedesktop.Notifications";
inline constexpr const char* kNotificationsPath = "/org/freedesktop/Notifications";
inline constexpr const char* kNotificationsInterface = "org.freedesktop.Notifications";
inline constexpr const char* kDefaultAction = "default";
// The freedesktop sound theme's instant-message sound.
inline constexpr const char* kInstantMessageSound = "message-new-instant";

class NotificationRegistry;

class DesktopNotifications final : public ToastService {
 public:
  explicit DesktopNotifications(std::shared_ptr<SessionBus> bus);

  // Blocks the calling (toast) thread until the server took the notification
  // or refused it.
  casement::Result<void> show(const ToastContent& content, std::shared_ptr<const ActivatedCallback> activated,
                              std::shared_ptr<const DismissedCallback> dismissed) override;

  // Notifications whose callbacks are still held (for tests).
  std::size_t open_count() const;

 private:
  std::shared_ptr<SessionBus> bus_;
  std::shared_ptr<NotificationRegistry> registry_;
};

}  // namespace tessle::host::linux_desktop
