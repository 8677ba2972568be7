// The core module `window`: the page's control of its native window. Every
// command takes an optional `label`, the window to act on (the calling window
// when absent).

#include <functional>
#include <map>

#include "casement/app.hpp"
#include "casement/command_args.hpp"
#include "modules/core_modules.hpp"

namespace casement::detail {

Json monitor_json(const MonitorInfo& m) {
  return {{"name", m.name.empty() ? Json(nullptr) : Json(m.name)},
          {"position", {{"x", m.area.x}, {"y", m.area.y}}},
          {"size", {{"width", m.area.width}, {"height", m.area.height}}},
          {"workArea",
           {{"position", {{"x", m.work_area.x}, {"y", m.work_area.y}}},
            {"size", {{"width", m.work_area.width}, {"height", m.work_area.height}}}}},
          {"scaleFactor", m.scale_factor}};
}

namespace {

template <class T>
Result<Json> to_json(Result<T> r) {
  if (!r) return std::unexpected(r.error());
  if constexpr (std::is_void_v<T>)
    return Json(nullptr);
  else
    return Json(std::move(*r));
}

using WindowCommand = std::function<Result<Json>(const Window&, const CommandArgs&)>;

Json position_json(const ScreenRect& r) { return {{"x", r.x}, {"y", r.y}}; }
Json size_json(const ScreenRect& r) { return {{"width", r.width}, {"height", r.height}}; }

std::optional<MonitorInfo> monitor_at(const ScreenFacts& s, double x, double y) {
  for (const auto& m : s.monitors)
    if (x >= m.area.x && y >= m.area.y && x < m.area.x + m.area.width && y < m.area.y + m.area.height) return m;
  return std::nullopt;
}

// A command answered from what the window is now.
template <class F>
WindowCommand from_facts(F&& answer) {
  return [answer](const Window& w, const CommandArgs&) -> Result<Json> {
    auto facts = w.facts();
    if (!facts) return std::unexpected(facts.error());
    return Json(answer(*facts));
  };
}

// A command answered from the monitors and the pointer.
template <class F>
WindowCommand from_screen(F&& answer) {
  return [answer](const Window& w, const CommandArgs& args) -> Result<Json> {
    auto screen = w.screen();
    if (!screen) return std::unexpected(screen.error());
    return answer(*screen, args);
  };
}

Result<Json> toggle_maximize(const Window& w) {
  auto facts = w.facts();
  if (!facts) return std::unexpected(facts.error());
  // As the title bar's double click: nothing for a window of a fixed size.
  if (!facts->resizable) return Json(nullptr);
  auto maximized = w.is_maximized();
  if (!maximized) return std::unexpected(maximized.error());
  return to_json(*maximized ? w.unmaximize() : w.maximize());
}

const std::map<std::string, WindowCommand, std::less<>>& commands() {
  static const std::map<std::string, WindowCommand, std::less<>> table = {
      {"show", [](const Window& w, const CommandArgs&) { return to_json(w.show()); }},
      {"hide", [](const Window& w, const CommandArgs&) { return to_json(w.hide()); }},
      {"unminimize", [](const Window& w, const CommandArgs&) { return to_json(w.unminimize()); }},
      {"minimize", [](const Window& w, const CommandArgs&) { return to_json(w.minimize()); }},
      {"maximize", [](const Window& w, const CommandArgs&) { return to_json(w.maximize()); }},
      {"set_focus", [](const Window& w, const CommandArgs&) { return to_json(w.set_focus()); }},
      {"close", [](const Window& w, const CommandArgs&) { return to_json(w.close()); }},
      {"title", [](const Window& w, const CommandArgs&) { return to_json(w.title()); }},
      {"is_focused", [](const Window& w, const CommandArgs&) { return to_json(w.is_focused()); }},
      {"is_visible", [](const Window& w, const CommandArgs&) { return to_json(w.is_visible()); }},
      {"is_minimized", [](const Window& w, const CommandArgs&) { return to_json(w.is_minimized()); }},
      {"is_maximized", [](const Window& w, const CommandArgs&) { return to_json(w.is_maximized()); }},
      {"inner_position", from_facts([](const WindowFacts& f) { return position_json(f.inner); })},
      {"inner_size", from_facts([](const WindowFacts& f) { return size_json(f.inner); })},
      {"outer_position", from_facts([](const WindowFacts& f) { return position_json(f.outer); })},
      {"outer_size", from_facts([](const WindowFacts& f) { return size_json(f.outer); })},
      {"scale_factor", from_facts([](const WindowFacts& f) { return Json(f.scale_factor); })},
      {"theme", from_facts([](const WindowFacts& f) { return Json(f.dark ? "dark" : "light"); })},
      {"is_fullscreen", from_facts([](const WindowFacts& f) { return Json(f.fullscreen); })},
      {"is_decorated", from_facts([](const WindowFacts& f) { return Json(f.decorated); })},
      {"is_resizable", from_facts([](const WindowFacts& f) { return Json(f.resizable); })},
      {"is_maximizable", from_facts([](const WindowFacts& f) { return Json(f.maximizable); })},
      {"is_minimizable", from_facts([](const WindowFacts& f) { return Json(f.minimizable); })},
      {"is_closable", from_facts([](const WindowFacts& f) { return Json(f.closable); })},
      {"is_always_on_top", from_facts([](const WindowFacts& f) { return Json(f.always_on_top); })},
      {"is_enabled", from_facts([](const WindowFacts& f) { return Json(f.enabled); })},
      {"current_monitor",
       from_facts([](const WindowFacts& f) { return f.monitor ? monitor_json(*f.monitor) : Json(nullptr); })},
      {"primary_monitor", from_screen([](const ScreenFacts& s, const CommandArgs&) -> Result<Json> {
         return s.primary ? monitor_json(s.monitors[*s.primary]) : Json(nullptr);
       })},
      {"available_monitors", from_screen([](const ScreenFacts& s, const CommandArgs&) -> Result<Json> {
         Json all = Json::array();
         for (const auto& m : s.monitors) all.push_back(monitor_json(m));
         return all;
       })},
      {"monitor_from_point", from_screen([](const ScreenFacts& s, const CommandArgs& args) -> Result<Json> {
         const Json* x = args.find("x");
         const Json* y = args.find("y");
         if (!x || !x->is_number()) return args.error("x", x ? invalid_type_text(*x, "f64") : missing_key_text(args.command(), "x"));
         if (!y || !y->is_number()) return args.error("y", y ? invalid_type_text(*y, "f64") : missing_key_text(args.command(), "y"));
         auto m = monitor_at(s, x->get<double>(), y->get<double>());
         return m ? monitor_json(*m) : Json(nullptr);
       })},
      {"cursor_position", from_screen([](const ScreenFacts& s, const CommandArgs&) -> Result<Json> {
         return Json{{"x", s.cursor_x}, {"y", s.cursor_y}};
       })},
      {"internal_toggle_maximize", [](const Window& w, const CommandArgs&) { return toggle_maximize(w); }},
      {"get_all_windows",
       [](const Window& w, const CommandArgs&) -> Result<Json> { return Json(w.app_handle().window_labels()); }},
      {"create",
       [](const Window&, const CommandArgs&) -> Result<Json> {
         return fail(ErrorCode::Unavailable, std::string(kCreateWindowText));
       }},
      {"set_title",
       [](const Window& w, const CommandArgs& args) -> Result<Json> {
         auto title = args.required_string("value");
         if (!title) return std::unexpected(title.error());
         return to_json(w.set_title(std::move(*title)));
       }},
  };
  return table;
}

class WindowModule final : public Plugin {
 public:
  std::string_view name() const override { return "window"; }

  bool invoke(const AppHandle& app, std::string_view command, Invoke& call) override {
    auto it = commands().find(command);
    if (it == commands().end()) return false;
    CommandArgs args(command, call);
    auto label = args.optional_string("label");
    if (!label) {
      call.resolver.reject(Json(label.error().message));
      return true;
    }
    auto window = app.get_window(label->value_or(call.window));
    if (!window) {
      call.resolver.reject(Json(std::string(kWindowNotFoundText)));
      return true;
    }
    auto result = it->second(*window, args);
    call.resolver.answer(std::move(result));
    return true;
  }
};

}  // namespace

std::shared_ptr<Plugin> make_window_module() { return std::make_shared<WindowModule>(); }

}  // namespace casement::detail
