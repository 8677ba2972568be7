// The core module `window`: the page's control of its native window. Every
// command takes an optional `label`, the window to act on (the calling window
// when absent).

#include <functional>
#include <map>

#include "casement/app.hpp"
#include "casement/command_args.hpp"
#include "modules/core_modules.hpp"

namespace casement::detail {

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
    if (result)
      call.resolver.resolve(std::move(*result));
    else
      call.resolver.reject(Json(result.error().message));
    return true;
  }
};

}  // namespace

std::shared_ptr<Plugin> make_window_module() { return std::make_shared<WindowModule>(); }

}  // namespace casement::detail
