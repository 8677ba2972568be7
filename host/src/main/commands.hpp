#pragma once

#include <string_view>

#include "casement/app.hpp"
#include "main/host_platform.hpp"

namespace tessle::host {

inline constexpr std::string_view kSetDockBadge = "set_dock_badge";
inline constexpr std::string_view kSetTaskbarBadge = "set_taskbar_badge";
inline constexpr std::string_view kSendNativeNotification = "send_native_notification";

// The host's own commands: set_dock_badge, set_taskbar_badge and
// send_native_notification. Returns false for any other name, which the
// shell then rejects as not found. Runs on the main thread.
bool handle_command(const HostPlatform& platform, const casement::AppHandle& app, casement::Invoke& call);

// The handler that the shell is built with.
casement::CommandHandler make_command_handler(HostPlatform platform);

}  // namespace tessle::host
