#include "main/badge.hpp"

#include "casement/log.hpp"
#include "main/host_log.hpp"
#include "main/lifecycle.hpp"

namespace tessle::host {

std::string badge_title(std::optional<std::uint32_t> count) {
  if (!count) return std::string(kPlainTitle);
  return "(" + std::to_string(*count) + ") " + std::string(kPlainTitle);
}

std::string badge_text(std::uint32_t count) { return count > 9 ? "9+" : std::to_string(count); }

void BadgePlatform::set_title(const casement::Window& window, casement::NativeHandle, const std::string& title) {
  (void)window.set_title(title);
}

casement::Result<void> set_taskbar_badge(const casement::AppHandle& app, BadgePlatform& platform,
                                         std::optional<std::uint32_t> count) {
  auto window = app.get_window(kMainWindow);
  if (!window) return casement::fail(casement::ErrorCode::NotFound, std::string(casement::kWindowNotFoundText));
  auto handle = window->native_handle();
  if (!handle) return std::unexpected(handle.error());

  platform.set_title(*window, *handle, badge_title(count));
  if (!count) {
    (void)platform.set_overlay_icon(app, *handle, nullptr);
    return {};
  }

  auto icon = platform.draw_badge_icon(*count);
  if (!icon) {
    // The old overlay stays, and nothing flashes for a badge that is not shown.
    casement::log::warn(kLogTarget, std::string(kBadgeIconFailedLog) + icon.error().message);
    return {};
  }
  if (auto set = platform.set_overlay_icon(app, *handle, icon->get()); !set)
    casement::log::warn(kLogTarget, std::string(kOverlayFailedLog) + set.error().message);
  icon->reset();  // the taskbar keeps its own copy
  platform.flash(*handle);
  return {};
}

}  // namespace tessle::host
