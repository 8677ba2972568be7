#pragma once

// Files dragged over a window's view reach its page as the shell's events;
// the paths of a drop become readable for the window's file commands, as a
// dialog pick does.

#include <string>
#include <string_view>

#include "casement/window_event.hpp"

namespace casement::core {

class AppCore;

inline constexpr std::string_view kDragEnterEvent = "casement://drag-enter";  // {paths, position: {x, y}}
inline constexpr std::string_view kDragOverEvent = "casement://drag-over";    // {position}
inline constexpr std::string_view kDragDropEvent = "casement://drag-drop";    // {paths, position}
inline constexpr std::string_view kDragLeaveEvent = "casement://drag-leave";  // null

// On the main thread; nothing when the window's settings turn drops off.
void deliver_drag_drop(AppCore& app, const std::string& label, const window_event::DragDrop& drag);

}  // namespace casement::core
