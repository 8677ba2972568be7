#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "casement/error.hpp"
#include "casement/paths.hpp"

namespace casement::acl {

using paths::PathStyle;

// The 24 base-directory variables a path pattern may begin with, "$APPCACHE"
// to "$VIDEO", in byte order.
std::span<const std::string_view> base_directory_variables();

// A pattern without a variable and without a root is anchored here: the
// application's cache folder, the one place such entries are written for.
inline constexpr std::string_view kRelativePatternBase = "$APPCACHE";

// The folders the variables stand for.
class PathVariables {
 public:
  explicit PathVariables(PathStyle style = paths::native_path_style()) : style_(style) {}

  // Every variable the platform has a folder for; the application's own
  // folders are named by `identifier`. Each folder with its symbolic links
  // resolved, as candidates are.
  static PathVariables for_app(std::string_view identifier);

  // `variable` as written in patterns ("$HOME"); `dir` absolute.
  void set(std::string_view variable, const std::filesystem::path& dir);
  void set(std::string_view variable, std::string dir_text);
  const std::string* find(std::string_view variable) const;
  // The folder split as normal_path splits it; nothing when it is not absolute.
  const std::vector<std::string>* components(std::string_view variable) const;
  PathStyle style() const { return style_; }

 private:
  struct Folder {
    std::string text;
    std::vector<std::string> components;  // split once: every pattern match needs them
  };
  std::map<std::string, Folder, std::less<>> values_;
  PathStyle style_;
};

// An absolute path split into its components, the root first ("/", or the
// drive "c:" / the share "//server/share" on Windows), "." and ".." resolved,
// on Windows with ASCII letters in lower case.
struct NormalPath {
  std::vector<std::string> components;
};

// Lexical only. Nothing when the text is relative or holds a NUL byte.
std::optional<NormalPath> normal_path(std::string_view absolute, PathStyle style);

// The folder a base-directory variable ("$APPCACHE") stands for on this
// platform, links not resolved; the application's own folders are named by
// `identifier`.
Result<std::filesystem::path> base_directory(std::string_view variable, std::string_view identifier);
// The variable a directory name stands for, the dollar sign and case aside:
// "AppCache", "appcache" and "$APPCACHE" are "$APPCACHE".
std::optional<std::string_view> base_directory_variable(std::string_view name);

struct PathMatchOptions {
  // A name that begins with a dot is matched only by a pattern component
  // that begins with the dot too: "*", "?", "[.]" and "**" pass over it.
  bool require_literal_leading_dot = false;
};

// Whether the pattern can ever match: its variable is one of the 24 and every
// glob in it compiles. Patterns are checked so once, while the context is
// built, so that a faulty one stops the start instead of matching nothing.
Result<void> check_path_pattern(std::string_view pattern);

// Whether `path` matches a path pattern of a scope: "$VAR/rest", an absolute
// pattern, or a relative one (anchored at kRelativePatternBase). In the rest,
// "*", "?" and "[...]" stand within one component (names that begin with a
// dot included, unless the options say otherwise), "**" as a whole component for any number of components; a
// final "/**" stands for everything below the folder, not the folder itself.
// The folder a variable names is taken literally, whatever characters it
// holds. Fails when the pattern names a variable that has no folder here or
// holds an unclosed "[". Patterns are matched straight from their text:
// plugins check a call against a few dozen of them.
Result<bool> match_path_pattern(std::string_view pattern, const PathVariables& vars, const NormalPath& path,
                                PathMatchOptions options = {});

// The candidate as the system will find it: made absolute (against the
// working folder), separators folded, "." and ".." resolved and symbolic
// links followed for every component that exists (a dangling link too), the
// rest taken lexically. Fails on a NUL byte and on a loop of links.
// On Windows, links and junctions are followed and short (8.3) names
// expanded by the system itself; "." and ".." are resolved first, as Windows
// does. Refused there, since the system would read them differently from how
// they are written: alternate data streams ("a:s"), device names ("CON",
// "nul.txt", "COM1 .log"), names ending in a dot or a space, the characters
// Windows reserves (wildcards among them), "\\.\" and "\??\" paths, a
// "\\?\" path that is not a plain drive or share path, and a link whose
// target cannot be found (a dangling link).
Result<std::filesystem::path> resolve_path(const std::filesystem::path& candidate);

}  // namespace casement::acl
