#include "core/drag_drop.hpp"

#include <algorithm>
#include <filesystem>

#include "casement/acl/path_pattern.hpp"
#include "core/app_core.hpp"

namespace casement::core {

void deliver_drag_drop(AppCore& app, const std::string& label, const window_event::DragDrop& drag) {
  const auto& windows = app.context().config.windows;
  auto settings = std::find_if(windows.begin(), windows.end(), [&](const WindowSettings& w) { return w.label == label; });
  if (settings == windows.end() || !settings->dragDropEnabled) return;

  using Kind = window_event::DragDrop::Kind;
  Json position{{"x", drag.x}, {"y", drag.y}};
  Json paths = Json::array();
  for (const auto& p : drag.paths) paths.push_back(p);
  if (drag.kind == Kind::Drop)
    for (const auto& p : drag.paths)
      if (auto resolved = acl::resolve_path(std::filesystem::path(std::u8string(p.begin(), p.end()))))
        app.path_consent().grant(label, *resolved, PathAccess::Read, std::filesystem::is_directory(*resolved));

  AppHandle handle = app.handle();
  switch (drag.kind) {
    case Kind::Enter:
      handle.emit_to(label, kDragEnterEvent, Json{{"paths", std::move(paths)}, {"position", std::move(position)}});
      break;
    case Kind::Over:
      handle.emit_to(label, kDragOverEvent, Json{{"position", std::move(position)}});
      break;
    case Kind::Drop:
      handle.emit_to(label, kDragDropEvent, Json{{"paths", std::move(paths)}, {"position", std::move(position)}});
      break;
    case Kind::Leave:
      handle.emit_to(label, kDragLeaveEvent, nullptr);
      break;
  }
}

}  // namespace casement::core
