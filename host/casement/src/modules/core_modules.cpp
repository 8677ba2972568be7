#include "modules/core_modules.hpp"

#include <string>

namespace casement::detail {

std::vector<std::shared_ptr<Plugin>> core_modules() {
  // Nothing in this program makes images, menus or tray icons for the page
  // to act on: their commands answer so instead of "not found".
  return {
      make_app_module(),
      make_event_module(),
      make_unavailable_module("image", {"from_bytes", "from_path", "new", "rgba", "size"},
                              "this program keeps no images for the page"),
      make_unavailable_module("menu",
                              {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items",
                               "new", "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
                               "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
                               "set_checked", "set_enabled", "set_icon", "set_text", "text"},
                              "this program has no native menus"),
      make_path_module(),
      make_resources_module(),
      make_unavailable_module("tray",
                              {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
                               "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
                               "set_visible"},
                              "this program has no tray icon"),
      make_webview_module(),
      make_window_module(),
  };
}

}  // namespace casement::detail
