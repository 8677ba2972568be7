#include "main/lifecycle.hpp"

namespace tessle::host {

void on_run_event(const casement::AppHandle& app, const casement::RunEvent& event) {
  if (!std::holds_alternative<casement::run_event::Ready>(event)) return;
  // Every result is ignored: a window that cannot come forward is no reason
  // to stop the page from hearing that the app opened.
  if (auto main = app.get_window(kMainWindow)) {
    (void)main->show();
    (void)main->unminimize();
    (void)main->set_focus();
  }
  app.emit(kAppReopenEvent, nullptr);
}

void on_window_event(const casement::Window& window, const casement::WindowEvent& event) {
  const auto* focus = std::get_if<casement::window_event::Focused>(&event);
  if (!focus || !focus->gained) return;
  window.app_handle().emit(kAppReopenEvent, nullptr);
}

void on_second_launch(const casement::AppHandle& app, std::vector<std::string> args, std::string) {
  if (auto main = app.get_window(kMainWindow)) {
    (void)main->set_focus();
    (void)main->show();
    (void)main->unminimize();
  }
  casement::Json payload = casement::Json::array();
  for (auto& a : args) payload.push_back(std::move(a));
  app.emit(kSingleInstanceEvent, std::move(payload));
}

}  // namespace tessle::host
