#pragma once

// A toast's click as the page and window `main` live through it, whatever
// fires it.

#include <functional>
#include <string>
#include <vector>

#include "test_support/host_app.hpp"

namespace test_support {

// What window `main` went through, in order ("main:show", ...).
inline std::vector<std::string> main_window_steps(HostApp& app) {
  std::vector<std::string> steps;
  for (auto& j : app.system().journal())
    if (j.rfind("main:", 0) == 0) steps.push_back(j);
  return steps;
}

struct ToastClick {
  std::vector<casement::runtime::mock::ReceivedEvent> events;  // of main's page
  std::vector<std::string> steps_when_heard;  // main's steps when the page heard of the click
  std::vector<std::string> steps;             // main's steps in all
};

// Minimizes `main`, then clicks through `fire`.
inline ToastClick click_with_main_minimized(HostApp& app, const std::function<void()>& fire) {
  (void)app.system().window("main");
  app.system().user_minimize("main");
  app.settle();
  app.system().clear_journal();
  ToastClick click;
  app.on_event([&](const casement::runtime::mock::ReceivedEvent& e) {
    if (e.window == "main" && e.name == "tessle:notification-clicked") click.steps_when_heard = main_window_steps(app);
  });
  fire();
  // The click, then the focus that main gains as it comes forward.
  click.events = app.events(2);
  app.settle();
  app.on_event(nullptr);
  click.steps = main_window_steps(app);
  return click;
}

}  // namespace test_support
