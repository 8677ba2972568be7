#include "core/ipc_router.hpp"

#include <exception>
#include <string>

namespace casement {

std::string command_not_found_text(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

namespace core {

namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

bool is_module_command(std::string_view name) { return name.starts_with(kPluginPrefix); }

}  // namespace

Result<void> IpcRouter::authorize(Invoke& call) const {
  const bool module_command = is_module_command(call.command);
  if (!authority_) {
    if (module_command) return fail(ErrorCode::NotAllowed, acl::not_allowed_text(call.command));
    return {};
  }
  if (!module_command && !authority_->checks_app_commands()) return {};
  auto scopes = authority_->resolve(call.command, acl::CallSite{call.window, call.webview, call.origin});
  if (!scopes) return std::unexpected(scopes.error());
  call.scopes = std::move(*scopes);
  return {};
}

std::shared_ptr<Plugin> IpcRouter::plugin(std::string_view name) const {
  for (auto& p : plugins_)
    if (p->name() == name) return p;
  return nullptr;
}

void IpcRouter::dispatch(const AppHandle& app, Invoke call) const {
  Resolver resolver = call.resolver;
  // The command may take what it needs out of the call.
  const std::string name = call.command;
  try {
    if (auto allowed = authorize(call); !allowed) {
      resolver.reject(Json(allowed.error().message));
      return;
    }
    bool handled = false;
    if (is_module_command(name)) {
      std::string_view rest = std::string_view(name).substr(kPluginPrefix.size());
      auto bar = rest.find('|');
      if (bar != std::string_view::npos)
        if (auto target = plugin(rest.substr(0, bar))) handled = target->invoke(app, rest.substr(bar + 1), call);
    } else if (handler_) {
      handled = handler_(app, call);
    }
    if (!handled) resolver.reject(Json(command_not_found_text(name)));
  } catch (const std::exception& e) {
    // A command that throws still answers the page.
    resolver.reject(Json(std::string(e.what())));
  }
}

}  // namespace core
}  // namespace casement
