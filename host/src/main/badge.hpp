#pragma once

// The taskbar badge: the unread count on the window's taskbar entry, in its
// title, and a request for attention. The flow is the same everywhere; what
// draws the picture and where it goes is the platform's (BadgePlatform).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "casement/app.hpp"
#include "context/product.hpp"

namespace tessle::host {

inline constexpr std::string_view kPlainTitle = context::kProductTitle;
inline constexpr std::string_view kBadgeIconFailedLog = "Failed to create badge icon: ";
inline constexpr std::string_view kOverlayFailedLog = "Failed to set overlay icon: ";

// "Tessle Chat" without a count, "(N) Tessle Chat" with one.
std::string badge_title(std::optional<std::uint32_t> count);
// "0".."9", and "9+" from 10 on.
std::string badge_text(std::uint32_t count);

// A drawn badge, owned by whoever drew it; the platform frees its resources
// when it goes away.
class BadgeIcon {
 public:
  virtual ~BadgeIcon() = default;
};

class BadgePlatform {
 public:
  virtual ~BadgePlatform() = default;
  // Sets the window's title; by default through the shell's window. Its
  // result is ignored: a title that does not change is no reason to keep the
  // badge from the user.
  virtual void set_title(const casement::Window& window, casement::NativeHandle handle, const std::string& title);
  // Draws the badge for `count`.
  virtual casement::Result<std::unique_ptr<BadgeIcon>> draw_badge_icon(std::uint32_t count) = 0;
  // Lays the badge over the window's taskbar entry; null removes it.
  virtual casement::Result<void> set_overlay_icon(const casement::AppHandle& app, casement::NativeHandle window,
                                                  const BadgeIcon* icon) = 0;
  // Asks for the user's attention until the window comes to the foreground.
  virtual void flash(casement::NativeHandle window) = 0;
};

// The badge operation, on the main thread. Fails only when window `main` or
// its native handle is missing; drawing and overlay failures are logged once
// at warning level and the operation still succeeds.
casement::Result<void> set_taskbar_badge(const casement::AppHandle& app, BadgePlatform& platform,
                                         std::optional<std::uint32_t> count);

}  // namespace tessle::host
