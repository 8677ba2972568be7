// The path pattern matcher: a pattern, a newline, then a path. The first
// byte picks the path style; the variables stand for fixed folders.

#include <cstdint>
#include <string_view>

#include "casement/acl/path_pattern.hpp"

using casement::acl::PathStyle;
using casement::acl::PathVariables;

namespace {

PathVariables make_vars(PathStyle style) {
  PathVariables vars(style);
  const bool posix = style == PathStyle::Posix;
  for (auto variable : casement::acl::base_directory_variables()) {
    std::string name(variable.substr(1));
    vars.set(variable, std::string(posix ? "/home/u/" + name : "C:\\Users\\u\\" + name));
  }
  vars.set("$HOME", std::string(posix ? "/home/u" : "C:\\Users\\u"));
  return vars;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const PathVariables posix = make_vars(PathStyle::Posix);
  static const PathVariables windows = make_vars(PathStyle::Windows);
  if (size < 1) return 0;
  const auto& vars = (data[0] & 1) ? windows : posix;
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  auto newline = input.find('\n');
  if (newline == std::string_view::npos) return 0;
  auto pattern = input.substr(0, newline);
  auto path = casement::acl::normal_path(input.substr(newline + 1), vars.style());
  if (!path) return 0;
  // A normal path is one already: normalising its text changes nothing.
  for (const auto& component : path->components)
    if (component == "." || component == "..") __builtin_trap();
  (void)casement::acl::match_path_pattern(pattern, vars, *path);
  return 0;
}
