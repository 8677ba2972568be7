// Stand-in until the Windows badge is written: every badge operation fails
// with a clear text (the badge command logs it and goes on).
#include "main/host_platform.hpp"

namespace tessle::host {

namespace {

constexpr const char* kNotBuilt = "the Windows taskbar badge is not built yet";

class UnbuiltBadge final : public BadgePlatform {
 public:
  casement::Result<std::unique_ptr<BadgeIcon>> draw_badge_icon(std::uint32_t) override {
    return casement::fail(casement::ErrorCode::Unavailable, kNotBuilt);
  }
  casement::Result<void> set_overlay_icon(const casement::AppHandle&, casement::NativeHandle,
                                          const BadgeIcon*) override {
    return casement::fail(casement::ErrorCode::Unavailable, kNotBuilt);
  }
  void flash(casement::NativeHandle) override {}
};

}  // namespace

HostPlatform system_platform() {
  return {std::make_shared<UnbuiltBadge>(), casement::plugins::notification::make_notifier()};
}

}  // namespace tessle::host
