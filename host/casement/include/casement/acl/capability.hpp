#pragma once

// What the pages of a window may call, resolved from capability definitions
// over the manifests: the records the permission authority reads at every
// call.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "casement/acl/glob.hpp"
#include "casement/acl/manifest.hpp"
#include "casement/acl/url_pattern.hpp"
#include "casement/error.hpp"

namespace casement::acl {

// Which content a grant is for: local (what the shell serves itself) or
// remote pages whose URL matches a pattern.
struct ExecutionContext {
  enum class Kind : std::uint8_t { Local, Remote } kind = Kind::Local;
  std::optional<UrlPattern> urlPattern;  // Remote only

  static ExecutionContext local() { return {}; }
  static Result<ExecutionContext> remote(std::string_view pattern);
};

// One grant of an allowed (or denied) command.
struct CommandGrant {
  ExecutionContext context;
  std::vector<GlobPattern> windowPatterns;
  std::vector<GlobPattern> webviewPatterns;
  std::optional<std::uint64_t> scopeRef;  // a key of ResolvedCapability::commandScopes
};

// One resolved scope: a target must match an allowed entry and no denied one.
struct ScopeGrant {
  std::vector<ScopeEntry> allowed;
  std::vector<ScopeEntry> denied;
};

// A command key ("plugin:{module}|{command}") and its grants, never empty.
struct CommandEntry {
  std::string key;
  std::vector<CommandGrant> grants;
};

struct CommandKeyOf {
  std::string_view operator()(const CommandEntry& entry) const { return entry.key; }
};

// Keys in byte order; look-ups match the whole key exactly.
using CommandGrantMap = ByteOrderedMap<CommandEntry, CommandKeyOf>;

struct ResolvedCapability {
  CommandGrantMap allowedCommands;
  CommandGrantMap deniedCommands;
  std::map<std::uint64_t, ScopeGrant> commandScopes;
  // Module name as in command keys ("fs", "window") to its global scope.
  std::map<std::string, ScopeGrant, std::less<>> globalScopes;
  // False: the application's own commands (names without "plugin:") are not
  // looked up.
  bool appCommandsChecked = false;
};

inline constexpr std::string_view kCommandKeyPrefix = "plugin:";

// The name a module's commands are called under: a core module's bare name
// ("core:window" gives "window"), a plugin's own name.
std::string_view module_name(std::string_view module_key);

// "plugin:{module name}|{command}".
std::string command_key(std::string_view module_key, std::string_view command);

// The module name of a command key ("plugin:fs|read" gives "fs"); empty when
// the key has no module.
std::string_view command_key_module(std::string_view key);

}  // namespace casement::acl
