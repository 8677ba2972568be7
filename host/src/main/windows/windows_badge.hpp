#pragma once

// The badge on the Windows taskbar: a GDI-drawn icon laid over the window's
// taskbar button through the shell's taskbar list, the title through
// SetWindowTextW and the button flashed until the window comes forward.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string_view>

#include "main/badge.hpp"
#include "main/badge_pixels.hpp"
#include "main/windows/badge_handles.hpp"
#include "main/windows/badge_system.hpp"

namespace tessle::host::windows_desktop {

inline constexpr std::string_view kCompatibleDcFailedText = "Failed to create compatible DC";
inline constexpr std::string_view kDibSectionFailedText = "Failed to create DIB section";
inline constexpr std::string_view kIconFailedText = "Failed to create icon";
inline constexpr std::string_view kComFailedText = "Failed to initialize COM";
inline constexpr std::string_view kTaskbarListFailedText = "Failed to create ITaskbarList3: ";
inline constexpr std::string_view kHrInitFailedText = "Failed to initialize taskbar list: ";
inline constexpr std::string_view kSetOverlayFailedText = "Failed to set overlay icon: ";
inline constexpr std::string_view kForeignIconText = "the badge was not drawn for this desktop";

// The disc's colour as GDI reads it (red in the lowest byte).
inline constexpr COLORREF kDiscColour = RGB(kDiscRed, kDiscGreen, kDiscBlue);
inline constexpr COLORREF kTextColour = RGB(255, 255, 255);
// The button flashes until the window comes to the foreground.
inline constexpr DWORD kFlashFlags = FLASHW_TRAY | FLASHW_TIMERNOFG;

inline constexpr CLSID kClsidTaskbarList = {0x56fdf344, 0xfd6d, 0x11d0, {0x95, 0x8a, 0x00, 0x60, 0x97, 0xc9, 0xa0, 0x90}};
inline constexpr IID kIidTaskbarList3 = {0xea1afb91, 0x9e28, 0x4b86, {0x90, 0xe9, 0x9e, 0x9f, 0x8a, 0x5e, 0xef, 0xaf}};

// The 16 x 16 badge icon for `count`, owned by the caller.
casement::Result<OwnedIcon> draw_badge_icon(BadgeSystem& system, std::uint32_t count);

// Lays `icon` over the window's taskbar button; null removes the overlay.
// COM is initialised for the call and left on the thread as it was found.
casement::Result<void> set_overlay_icon(BadgeSystem& system, HWND window, HICON icon);

class WindowsBadgeIcon final : public BadgeIcon {
 public:
  explicit WindowsBadgeIcon(OwnedIcon icon) : icon_(std::move(icon)) {}
  HICON handle() const { return icon_.get(); }

 private:
  OwnedIcon icon_;
};

class WindowsBadge final : public BadgePlatform {
 public:
  // Every system call goes through `system` (the real one in production).
  explicit WindowsBadge(std::shared_ptr<BadgeSystem> system);

  void set_title(const casement::Window& window, casement::NativeHandle handle, const std::string& title) override;
  casement::Result<std::unique_ptr<BadgeIcon>> draw_badge_icon(std::uint32_t count) override;
  casement::Result<void> set_overlay_icon(const casement::AppHandle& app, casement::NativeHandle window,
                                          const BadgeIcon* icon) override;
  void flash(casement::NativeHandle window) override;

 private:
  std::shared_ptr<BadgeSystem> system_;
};

}  // namespace tessle::host::windows_desktop
