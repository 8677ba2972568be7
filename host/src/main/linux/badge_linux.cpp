#include "main/linux/linux_badge.hpp"

#include "main/linux/badge_drawing.hpp"
#include "main/linux/badged_icon.hpp"
#include "main/linux/gtk_window.hpp"
#include "main/linux/launcher_entry.hpp"

namespace tessle::host::linux_desktop {

LinuxBadge::LinuxBadge(std::shared_ptr<casement::platform::SessionBus> bus) : bus_(std::move(bus)) {}

casement::Result<std::unique_ptr<BadgeIcon>> LinuxBadge::draw_badge_icon(std::uint32_t count) {
  auto pixels = draw_badge_pixels(count);
  if (!pixels) return std::unexpected(pixels.error());
  return std::make_unique<LinuxBadgeIcon>(*pixels, count);
}

casement::Result<void> LinuxBadge::set_overlay_icon(const casement::AppHandle& app, casement::NativeHandle window,
                                                    const BadgeIcon* icon) {
  const auto& plain = app.context().defaultWindowIcon;
  const auto* badge = dynamic_cast<const LinuxBadgeIcon*>(icon);
  if (icon && !badge) return casement::fail("the badge was not drawn for this desktop");
  update_launcher_count(*bus_, app.config().identifier, badge ? badge->count : 0, badge != nullptr);
  // The display-less runtime has no window to put an icon on.
  GtkWindow* gtk_window = find_gtk_window(window);
  if (!gtk_window) return {};
  if (!badge) {
    set_window_icon(gtk_window, nullptr, plain);
    return {};
  }
  auto composed = compose_badged_icon(plain, badge->pixels);
  if (!composed) return std::unexpected(composed.error());
  set_window_icon(gtk_window, &*composed, plain);
  return {};
}

void LinuxBadge::flash(casement::NativeHandle window) {
  if (GtkWindow* gtk_window = find_gtk_window(window)) request_attention(gtk_window);
}

}  // namespace tessle::host::linux_desktop
