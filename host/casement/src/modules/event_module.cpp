// The core module `event`: the page's listeners and the events it sends.

#include "casement/app.hpp"
#include "casement/command_args.hpp"
#include "core/app_core.hpp"
#include "modules/core_modules.hpp"

namespace casement::detail {

namespace {

class EventModule final : public Plugin {
 public:
  std::string_view name() const override { return "event"; }

  bool invoke(const AppHandle& app, std::string_view command, Invoke& call) override {
    CommandArgs args(command, call);
    Result<Json> result;
    if (command == "listen")
      result = listen(app, args, call);
    else if (command == "unlisten")
      result = unlisten(app, args, call);
    else if (command == "emit")
      result = emit(app, args);
    else if (command == "emit_to")
      result = emit_to(app, args);
    else
      return false;
    call.resolver.answer(std::move(result));
    return true;
  }

 private:
  static Result<std::string> event_name(const CommandArgs& args) {
    auto event = args.required_string("event");
    if (event && !core::valid_event_name(*event)) return args.error("event", core::kBadEventNameText);
    return event;
  }

  static Result<Json> listen(const AppHandle& app, const CommandArgs& args, const Invoke& call) {
    auto event = event_name(args);
    if (!event) return std::unexpected(event.error());
    return Json(core::Access::core(app).events().pages().add(call.webview, std::move(*event)));
  }

  static Result<Json> unlisten(const AppHandle& app, const CommandArgs& args, const Invoke& call) {
    auto event = event_name(args);
    if (!event) return std::unexpected(event.error());
    auto id = args.required_u64("eventId");
    if (!id) return std::unexpected(id.error());
    // Removing a listener that is gone already is no fault of the page's.
    core::Access::core(app).events().pages().remove(call.webview, *id);
    return Json(nullptr);
  }

  static Result<Json> emit(const AppHandle& app, const CommandArgs& args) {
    auto event = event_name(args);
    if (!event) return std::unexpected(event.error());
    app.emit(*event, args.value_or_null("payload"));
    return Json(nullptr);
  }

  // The target is a window label, or {kind, label}; {kind: "Any"} is every
  // listener, as emit.
  static Result<Json> emit_to(const AppHandle& app, const CommandArgs& args) {
    auto event = event_name(args);
    if (!event) return std::unexpected(event.error());
    const Json* target = args.find("target");
    if (!target) return args.error("target", missing_key_text(args.command(), "target"));
    std::optional<std::string> label;
    if (target->is_string()) {
      label = target->get<std::string>();
    } else if (target->is_object()) {
      auto kind = target->find("kind");
      auto l = target->find("label");
      if (l != target->end() && l->is_string())
        label = l->get<std::string>();
      else if (kind == target->end() || *kind != "Any")
        return args.error("target", invalid_type_text(*target, "a window label"));
    } else {
      return args.error("target", invalid_type_text(*target, "a window label"));
    }
    Json payload = args.value_or_null("payload");
    if (label)
      app.emit_to(*label, *event, std::move(payload));
    else
      app.emit(*event, std::move(payload));
    return Json(nullptr);
  }
};

}  // namespace

std::shared_ptr<Plugin> make_event_module() { return std::make_shared<EventModule>(); }

}  // namespace casement::detail
