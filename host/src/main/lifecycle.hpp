#pragma once

#include <string>
#include <vector>

#include "casement/app.hpp"

namespace tessle::host {

inline constexpr const char* kMainWindow = "main";
inline constexpr const char* kAppReopenEvent = "tessle:app-reopen";
inline constexpr const char* kSingleInstanceEvent = "single-instance";

// At the ready event: bring `main` forward and tell the page it was opened.
void on_run_event(const casement::AppHandle& app, const casement::RunEvent& event);

// A window that gains the focus tells the page it was brought back.
void on_window_event(const casement::Window& window, const casement::WindowEvent& event);

// A second launch of the program: bring `main` forward, hand the page the
// arguments (program path first).
void on_second_launch(const casement::AppHandle& app, std::vector<std::string> args, std::string cwd);

}  // namespace tessle::host
