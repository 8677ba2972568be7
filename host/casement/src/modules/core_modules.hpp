#pragma once

#include <memory>
#include <vector>

#include "casement/plugin.hpp"

namespace casement::detail {

// The shell's own modules (app, event, image, menu, path, resources, tray,
// webview, window), registered after the caller's plugins.
std::vector<std::shared_ptr<Plugin>> core_modules();

std::shared_ptr<Plugin> make_event_module();
std::shared_ptr<Plugin> make_window_module();
std::shared_ptr<Plugin> make_path_module();
std::shared_ptr<Plugin> make_resources_module();

}  // namespace casement::detail
