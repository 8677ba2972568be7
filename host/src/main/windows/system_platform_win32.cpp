#include "main/host_platform.hpp"
#include "main/windows/windows_badge.hpp"

namespace tessle::host {

HostPlatform system_platform() {
  return {std::make_shared<windows_desktop::WindowsBadge>(std::make_shared<windows_desktop::BadgeSystem>()),
          casement::plugins::notification::make_notifier()};
}

}  // namespace tessle::host
