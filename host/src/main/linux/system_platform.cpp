#include "main/host_platform.hpp"
#include "main/linux/desktop_notifications.hpp"
#include "main/linux/linux_badge.hpp"

namespace tessle::host {

HostPlatform system_platform() {
  // One connection to the session bus serves the launcher count and the
  // notifications.
  auto bus = std::make_shared<linux_desktop::SessionBus>();
  return {std::make_shared<linux_desktop::LinuxBadge>(bus), std::make_shared<linux_desktop::DesktopNotifications>(bus)};
}

}  // namespace tessle::host
