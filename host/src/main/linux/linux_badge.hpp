#pragma once

#include <memory>

#include "casement/platform/linux/session_bus.hpp"
#include "main/badge.hpp"
#include "main/badge_pixels.hpp"

namespace tessle::host::linux_desktop {

class LinuxBadgeIcon final : public BadgeIcon {
 public:
  LinuxBadgeIcon(BadgePixels pixels, std::uint32_t count) : pixels(pixels), count(count) {}
  BadgePixels pixels;
  std::uint32_t count;
};

// The badge on a Linux desktop: the badge laid over the window's icon, the
// count on the application's launcher (docks read it from the session bus),
// and the window's urgency hint for the flash.
class LinuxBadge final : public BadgePlatform {
 public:
  explicit LinuxBadge(std::shared_ptr<casement::platform::SessionBus> bus);

  casement::Result<std::unique_ptr<BadgeIcon>> draw_badge_icon(std::uint32_t count) override;
  casement::Result<void> set_overlay_icon(const casement::AppHandle& app, casement::NativeHandle window,
                                          const BadgeIcon* icon) override;
  void flash(casement::NativeHandle window) override;

 private:
  std::shared_ptr<casement::platform::SessionBus> bus_;
};

}  // namespace tessle::host::linux_desktop
