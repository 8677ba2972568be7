#include "casement/platform/linux/session_bus.hpp"
#include "main/host_platform.hpp"
#include "main/linux/linux_badge.hpp"

namespace tessle::host {

HostPlatform system_platform() {
  // The launcher count and the shell's notifier share the process's one
  // connection to the session bus.
  return {std::make_shared<linux_desktop::LinuxBadge>(casement::platform::session_bus()),
          casement::plugins::notification::make_notifier()};
}

}  // namespace tessle::host
