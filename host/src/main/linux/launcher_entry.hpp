#pragma once

// The count that Linux docks and task bars show on an application's launcher,
// as they read it from the session bus.

#include <cstdint>
#include <string>

#include "casement/platform/linux/session_bus.hpp"

namespace tessle::host::linux_desktop {

inline constexpr const char* kLauncherEntryInterface = "com.canonical.Unity.LauncherEntry";
inline constexpr const char* kLauncherEntrySignal = "Update";

// "application://{id}.desktop": the launcher the count belongs to.
std::string launcher_uri(const std::string& app_id);

// Sends the count (shown) or hides it; does not wait for the bus.
void update_launcher_count(casement::platform::SessionBus& bus, const std::string& app_id, std::int64_t count, bool visible);

}  // namespace tessle::host::linux_desktop
