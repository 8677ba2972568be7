#pragma once

#include <string>
#include <variant>
#include <vector>

namespace casement {

namespace window_event {
struct Focused { bool gained; };
struct Moved { int x; int y; };
struct Resized { int width; int height; };
struct CloseRequested {};
struct Destroyed {};
struct ScaleFactorChanged { double scale; int width; int height; };
struct DragDrop {
  enum class Kind { Enter, Over, Drop, Leave } kind;
  std::vector<std::string> paths;
  int x = 0, y = 0;
};
struct ThemeChanged { bool dark; };
}  // namespace window_event

using WindowEvent = std::variant<window_event::Focused, window_event::Moved, window_event::Resized,
                                 window_event::CloseRequested, window_event::Destroyed,
                                 window_event::ScaleFactorChanged, window_event::DragDrop,
                                 window_event::ThemeChanged>;

namespace run_event {
struct Ready {};
struct ExitRequested { int code; };
struct Exit {};
struct Window { std::string label; WindowEvent event; };
struct Webview { std::string label; std::string what; };
struct Resumed {};
struct MainEventsCleared {};
}  // namespace run_event

using RunEvent = std::variant<run_event::Ready, run_event::ExitRequested, run_event::Exit,
                              run_event::Window, run_event::Webview, run_event::Resumed,
                              run_event::MainEventsCleared>;

}  // namespace casement
