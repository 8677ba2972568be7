#pragma once

#include "casement/app.hpp"

namespace tessle::host {

// The host's own commands: set_dock_badge, set_taskbar_badge and
// send_native_notification. Returns false for any other name, which the
// shell then rejects as not found.
bool handle_command(const casement::AppHandle& app, casement::Invoke& call);

}  // namespace tessle::host
