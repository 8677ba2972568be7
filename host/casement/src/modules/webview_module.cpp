// The core module `webview`: each window of this shell holds one web view,
// labelled as its window, that fills the window's content.

#include <algorithm>

#include "casement/app.hpp"
#include "casement/command_args.hpp"
#include "modules/core_modules.hpp"

namespace casement::detail {

namespace {

constexpr std::string_view kWebviewReason = "this program's windows each hold the one web view of their configuration";
constexpr std::string_view kDevtoolsReason = "this build has no developer tools";

class WebviewModule final : public Plugin {
 public:
  std::string_view name() const override { return "webview"; }

  bool invoke(const AppHandle& app, std::string_view command, Invoke& call) override {
    Result<Json> result;
    if (command == "get_all_webviews") {
      Json all = Json::array();
      for (const auto& label : app.window_labels()) all.push_back({{"windowLabel", label}, {"label", label}});
      result = std::move(all);
    } else if (command == "webview_position" || command == "webview_size") {
      result = geometry(app, command, call);
    } else if (command == "internal_toggle_devtools") {
      result = fail(ErrorCode::Unavailable, unavailable_text(name(), command, kDevtoolsReason));
    } else if (command == "create_webview_window") {
      result = fail(ErrorCode::Unavailable, unavailable_text(name(), command, kWebviewReason));
    } else {
      return false;
    }
    call.resolver.answer(std::move(result));
    return true;
  }

 private:
  // Relative to the window's content, which the web view fills.
  static Result<Json> geometry(const AppHandle& app, std::string_view command, const Invoke& call) {
    CommandArgs args(command, call);
    auto label = args.optional_string("label");
    if (!label) return std::unexpected(label.error());
    auto window = app.get_window(label->value_or(call.webview));
    if (!window) return fail(ErrorCode::NotFound, "webview not found");
    if (command == "webview_position") return Json{{"x", 0}, {"y", 0}};
    auto facts = window->facts();
    if (!facts) return std::unexpected(facts.error());
    return Json{{"width", facts->inner.width}, {"height", facts->inner.height}};
  }
};

class UnavailableModule final : public Plugin {
 public:
  UnavailableModule(std::string name, std::vector<std::string_view> commands, std::string_view reason)
      : name_(std::move(name)), commands_(std::move(commands)), reason_(reason) {}
  std::string_view name() const override { return name_; }

  bool invoke(const AppHandle&, std::string_view command, Invoke& call) override {
    if (std::find(commands_.begin(), commands_.end(), command) == commands_.end()) return false;
    call.resolver.reject(Json(unavailable_text(name_, command, reason_)));
    return true;
  }

 private:
  std::string name_;
  std::vector<std::string_view> commands_;
  std::string_view reason_;
};

}  // namespace

std::string unavailable_text(std::string_view module, std::string_view command, std::string_view reason) {
  return std::string(module) + ": " + std::string(command) + " is not available: " + std::string(reason);
}

std::shared_ptr<Plugin> make_webview_module() { return std::make_shared<WebviewModule>(); }

std::shared_ptr<Plugin> make_unavailable_module(std::string name, std::vector<std::string_view> commands,
                                                std::string_view reason) {
  return std::make_shared<UnavailableModule>(std::move(name), std::move(commands), reason);
}

}  // namespace casement::detail
