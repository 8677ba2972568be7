#include "casement/acl/capability.hpp"

namespace casement::acl {

Result<ExecutionContext> ExecutionContext::remote(std::string_view pattern) {
  auto compiled = UrlPattern::compile(pattern);
  if (!compiled) return std::unexpected(compiled.error());
  ExecutionContext context;
  context.kind = Kind::Remote;
  context.urlPattern = std::move(*compiled);
  return context;
}

std::string_view module_name(std::string_view module_key) {
  constexpr std::string_view kCorePrefix = "core:";
  if (module_key.starts_with(kCorePrefix)) module_key.remove_prefix(kCorePrefix.size());
  return module_key;
}

std::string command_key(std::string_view module_key, std::string_view command) {
  const std::string_view module = module_name(module_key);
  std::string key;
  key.reserve(kCommandKeyPrefix.size() + module.size() + 1 + command.size());
  key.append(kCommandKeyPrefix).append(module).append("|").append(command);
  return key;
}

std::string_view command_key_module(std::string_view key) {
  if (!key.starts_with(kCommandKeyPrefix)) return {};
  key.remove_prefix(kCommandKeyPrefix.size());
  auto bar = key.find('|');
  return bar == std::string_view::npos ? std::string_view{} : key.substr(0, bar);
}

}  // namespace casement::acl
