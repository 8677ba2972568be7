#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "casement/app.hpp"

namespace casement::core {

// Routes one page call: the permission check, then the plugin that owns a
// "plugin:{name}|{command}" name or the program's handler for the others.
// Every call is answered exactly once, whatever the command does.
class IpcRouter {
 public:
  IpcRouter(const std::vector<std::shared_ptr<Plugin>>& plugins, CommandHandler handler,
            std::shared_ptr<const acl::PermissionAuthority> authority)
      : plugins_(plugins), handler_(std::move(handler)), authority_(std::move(authority)) {}

  void dispatch(const AppHandle& app, Invoke call) const;

  // The one permission check: module and plugin commands always, the
  // program's own when the authority asks for it. Fills the call's scopes.
  Result<void> authorize(Invoke& call) const;

 private:
  std::shared_ptr<Plugin> plugin(std::string_view name) const;

  const std::vector<std::shared_ptr<Plugin>>& plugins_;
  CommandHandler handler_;
  std::shared_ptr<const acl::PermissionAuthority> authority_;
};

}  // namespace casement::core
