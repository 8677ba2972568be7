#pragma once

#include <string_view>

#include "casement/error.hpp"
#include "casement/ipc.hpp"

namespace casement::acl {

// Who makes a call: the window and web view that hold the page, and where the
// page comes from as the engine reports it.
struct CallSite {
  std::string_view window;
  std::string_view webview;
  const Origin& origin;
};

// Decides whether a module or plugin command ("plugin:…") may run, and which
// scopes bound it. The shell asks it before every such call.
class PermissionAuthority {
 public:
  virtual ~PermissionAuthority() = default;
  // The scopes of the call, or the refusal the page receives.
  virtual Result<CommandScopes> resolve(std::string_view key, const CallSite& site) const = 0;
  // Whether the application's own commands (names without "plugin:") are
  // checked too; when not, they go to the command handler unasked.
  virtual bool checks_app_commands() const { return false; }
};

// The text of a refused call.
std::string not_allowed_text(std::string_view key);

}  // namespace casement::acl
