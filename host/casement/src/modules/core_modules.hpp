#pragma once

#include <memory>
#include <vector>

#include "casement/plugin.hpp"
#include "casement/window.hpp"

namespace casement::detail {

// The shell's own modules (app, event, image, menu, path, resources, tray,
// webview, window), registered after the caller's plugins.
std::vector<std::shared_ptr<Plugin>> core_modules();

std::shared_ptr<Plugin> make_app_module();
std::shared_ptr<Plugin> make_event_module();
std::shared_ptr<Plugin> make_window_module();
std::shared_ptr<Plugin> make_path_module();
std::shared_ptr<Plugin> make_resources_module();
std::shared_ptr<Plugin> make_webview_module();
// A module whose commands this program has nothing for: each is answered
// with unavailable_text.
std::shared_ptr<Plugin> make_unavailable_module(std::string name, std::vector<std::string_view> commands,
                                                std::string_view reason);
std::string unavailable_text(std::string_view module, std::string_view command, std::string_view reason);

inline constexpr std::string_view kCreateWindowText =
    "window: create is not available: this program opens only the windows of its configuration";

// {name, position, size, workArea: {position, size}, scaleFactor}
Json monitor_json(const MonitorInfo& monitor);

}  // namespace casement::detail
