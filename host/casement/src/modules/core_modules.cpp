#include "modules/core_modules.hpp"

#include <string>

namespace casement::detail {

std::vector<std::shared_ptr<Plugin>> core_modules() {
  std::vector<std::shared_ptr<Plugin>> modules;
  for (std::string_view name : {"app", "event", "image", "menu", "path", "resources", "tray", "webview", "window"}) {
    if (name == "event")
      modules.push_back(make_event_module());
    else if (name == "window")
      modules.push_back(make_window_module());
    else if (name == "path")
      modules.push_back(make_path_module());
    else if (name == "resources")
      modules.push_back(make_resources_module());
    else
      modules.push_back(make_named_plugin(std::string(name)));
  }
  return modules;
}

}  // namespace casement::detail
