#include "casement/platform/win32/wide.hpp"
#include "main/windows/windows_badge.hpp"

namespace tessle::host::windows_desktop {

namespace {

static_assert(sizeof(FLASHWINFO) == 32);

HWND hwnd_of(casement::NativeHandle handle) { return static_cast<HWND>(handle); }

}  // namespace

WindowsBadge::WindowsBadge(std::shared_ptr<BadgeSystem> system) : system_(std::move(system)) {}

void WindowsBadge::set_title(const casement::Window&, casement::NativeHandle handle, const std::string& title) {
  const std::wstring wide = casement::win32::to_wide(title);
  system_->set_window_text(hwnd_of(handle), wide.c_str());
}

casement::Result<std::unique_ptr<BadgeIcon>> WindowsBadge::draw_badge_icon(std::uint32_t count) {
  auto icon = windows_desktop::draw_badge_icon(*system_, count);
  if (!icon) return std::unexpected(icon.error());
  return std::make_unique<WindowsBadgeIcon>(std::move(*icon));
}

casement::Result<void> WindowsBadge::set_overlay_icon(const casement::AppHandle&, casement::NativeHandle window,
                                                      const BadgeIcon* icon) {
  const auto* badge = dynamic_cast<const WindowsBadgeIcon*>(icon);
  if (icon && !badge) return casement::fail(std::string(kForeignIconText));
  return windows_desktop::set_overlay_icon(*system_, hwnd_of(window), badge ? badge->handle() : nullptr);
}

void WindowsBadge::flash(casement::NativeHandle window) {
  FLASHWINFO info{sizeof(FLASHWINFO), hwnd_of(window), kFlashFlags, 0, 0};
  system_->flash_window_ex(&info);
}

}  // namespace tessle::host::windows_desktop
