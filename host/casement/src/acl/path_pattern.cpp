#include "casement/acl/path_pattern.hpp"

#include <array>
#include <cstdint>
#include <functional>

#include "acl/wildcard.hpp"
#include "casement/acl/glob.hpp"
#include "core/text.hpp"

namespace casement::acl {

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 24> kVariables = {
    "$APPCACHE", "$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPLOG",   "$AUDIO",   "$CACHE",    "$CONFIG",
    "$DATA",     "$DESKTOP",   "$DOCUMENT", "$DOWNLOAD",    "$EXE",      "$FONT",    "$HOME",     "$LOCALDATA",
    "$LOG",      "$PICTURE",   "$PUBLIC",  "$RESOURCE",     "$RUNTIME",  "$TEMP",    "$TEMPLATE", "$VIDEO",
};

bool is_separator(char c, PathStyle style) { return c == '/' || (style == PathStyle::Windows && c == '\\'); }

std::string fold(std::string_view s, PathStyle style) {
  std::string out(s);
  if (style == PathStyle::Windows)
    for (char& c : out) c = detail::ascii_lower(c);
  return out;
}

// The raw components after the root, empty ones dropped.
std::vector<std::string_view> split(std::string_view rest, PathStyle style) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= rest.size(); ++i) {
    if (i == rest.size() || is_separator(rest[i], style)) {
      if (i > start) parts.push_back(rest.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// The root of an absolute path and the text after it; nothing when relative.
std::optional<std::pair<std::string, std::string_view>> split_root(std::string_view text, PathStyle style) {
  if (style == PathStyle::Posix) {
    if (!text.starts_with('/')) return std::nullopt;
    return std::pair{std::string("/"), text.substr(1)};
  }
  if (text.size() >= 2 && is_separator(text[0], style) && is_separator(text[1], style)) {
    auto parts = split(text.substr(2), style);
    if (parts.size() < 2) return std::nullopt;
    std::string root = "//" + fold(parts[0], style) + "/" + fold(parts[1], style);
    auto after = text.substr(static_cast<std::size_t>(parts[1].data() + parts[1].size() - text.data()));
    return std::pair{root, after};
  }
  if (text.size() >= 2 && detail::is_ascii_alpha(text[0]) && text[1] == ':' &&
      (text.size() == 2 || is_separator(text[2], style)))
    return std::pair{fold(text.substr(0, 2), style), text.substr(2)};
  return std::nullopt;
}

void append_component(std::vector<std::string>& out, std::string_view part, PathStyle style) {
  if (part == ".") return;
  if (part == "..") {
    if (out.size() > 1) out.pop_back();  // never above the root
    return;
  }
  out.push_back(fold(part, style));
}

std::string path_text(const fs::path& p) {
  auto u8 = p.generic_u8string();
  return std::string(u8.begin(), u8.end());
}

}  // namespace

std::span<const std::string_view> base_directory_variables() { return kVariables; }

namespace {

using Folder = Result<fs::path> (*)(std::string_view);
struct FolderOf {
  std::string_view variable;
  Folder folder;
};
// "$LOG" has no folder of its own on the desktop platforms: it is the
// application's log folder, as "$APPLOG".
constexpr FolderOf kFolders[] = {
    {"$APPCACHE", [](std::string_view i) { return paths::app_cache_dir(i); }},
    {"$APPCONFIG", [](std::string_view i) { return paths::app_config_dir(i); }},
    {"$APPDATA", [](std::string_view i) { return paths::app_data_dir(i); }},
    {"$APPLOCALDATA", [](std::string_view i) { return paths::app_local_data_dir(i); }},
    {"$APPLOG", [](std::string_view i) { return paths::app_log_dir(i); }},
    {"$AUDIO", [](std::string_view) { return paths::audio_dir(); }},
    {"$CACHE", [](std::string_view) { return paths::cache_dir(); }},
    {"$CONFIG", [](std::string_view) { return paths::config_dir(); }},
    {"$DATA", [](std::string_view) { return paths::data_dir(); }},
    {"$DESKTOP", [](std::string_view) { return paths::desktop_dir(); }},
    {"$DOCUMENT", [](std::string_view) { return paths::document_dir(); }},
    {"$DOWNLOAD", [](std::string_view) { return paths::download_dir(); }},
    {"$EXE", [](std::string_view) { return paths::executable_dir(); }},
    {"$FONT", [](std::string_view) { return paths::font_dir(); }},
    {"$HOME", [](std::string_view) { return paths::home_dir(); }},
    {"$LOCALDATA", [](std::string_view) { return paths::local_data_dir(); }},
    {"$LOG", [](std::string_view i) { return paths::app_log_dir(i); }},
    {"$PICTURE", [](std::string_view) { return paths::picture_dir(); }},
    {"$PUBLIC", [](std::string_view) { return paths::public_dir(); }},
    {"$RESOURCE", [](std::string_view) { return paths::resource_dir(); }},
    {"$RUNTIME", [](std::string_view) { return paths::runtime_dir(); }},
    {"$TEMP", [](std::string_view) { return paths::temp_dir(); }},
    {"$TEMPLATE", [](std::string_view) { return paths::template_dir(); }},
    {"$VIDEO", [](std::string_view) { return paths::video_dir(); }},
};

}  // namespace

std::optional<std::string_view> base_directory_variable(std::string_view name) {
  if (name.starts_with('$')) name.remove_prefix(1);
  for (std::string_view variable : kVariables) {
    std::string_view bare = variable.substr(1);
    if (bare.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < bare.size() && same; ++i) same = detail::ascii_lower(bare[i]) == detail::ascii_lower(name[i]);
    if (same) return variable;
  }
  return std::nullopt;
}

Result<fs::path> base_directory(std::string_view variable, std::string_view identifier) {
  for (const auto& [name, folder] : kFolders)
    if (name == variable) return folder(identifier);
  return fail(ErrorCode::InvalidArgs, "no base directory is named " + std::string(variable));
}

PathVariables PathVariables::for_app(std::string_view id) {
  PathVariables vars;
  for (const auto& [variable, folder] : kFolders) {
    auto dir = folder(id);
    if (!dir) continue;  // a variable without a folder matches nothing
    auto resolved = resolve_path(*dir);
    if (resolved) vars.set(variable, *resolved);
  }
  return vars;
}

void PathVariables::set(std::string_view variable, const fs::path& dir) { set(variable, path_text(dir)); }

void PathVariables::set(std::string_view variable, std::string dir_text) {
  auto normal = normal_path(dir_text, style_);
  Folder folder{std::move(dir_text), normal ? std::move(normal->components) : std::vector<std::string>{}};
  values_.insert_or_assign(std::string(variable), std::move(folder));
}

const std::string* PathVariables::find(std::string_view variable) const {
  auto it = values_.find(variable);
  return it == values_.end() ? nullptr : &it->second.text;
}

const std::vector<std::string>* PathVariables::components(std::string_view variable) const {
  auto it = values_.find(variable);
  return it == values_.end() || it->second.components.empty() ? nullptr : &it->second.components;
}

std::optional<NormalPath> normal_path(std::string_view text, PathStyle style) {
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  auto root = split_root(text, style);
  if (!root) return std::nullopt;
  NormalPath out;
  out.components.push_back(std::move(root->first));
  for (auto part : split(root->second, style)) append_component(out.components, part, style);
  return out;
}

namespace {

// One component of a pattern, a view into the pattern or into a variable's
// folder.
struct PatternPart {
  enum class Kind : std::uint8_t { Literal, Any, AnyDepth, Glob } kind;
  std::string_view text;
  std::size_t glob = 0;  // Glob: index into the pattern's compiled globs
};

bool equal_folded(std::string_view a, std::string_view b, bool fold) {
  if (!fold) return a == b;
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (detail::ascii_lower(a[i]) != detail::ascii_lower(b[i])) return false;
  return true;
}

bool part_matches(const PatternPart& part, const std::vector<GlobPattern>& globs, std::string_view component,
                  bool fold, bool literal_dot) {
  // With a literal leading dot, only a pattern that begins with the dot
  // itself takes a name that begins with one.
  if (literal_dot && component.starts_with('.') && part.kind != PatternPart::Kind::Literal &&
      !part.text.starts_with('.'))
    return false;
  switch (part.kind) {
    case PatternPart::Kind::Literal:
      return equal_folded(part.text, component, fold);
    case PatternPart::Kind::Any:
      return true;
    case PatternPart::Kind::Glob:
      return globs[part.glob].matches(component, fold);
    case PatternPart::Kind::AnyDepth:
      return false;
  }
  return false;
}

// Matching where "**" may not take a name that begins with a dot: the
// classic walk assumes a run takes anything, so this one tries every split,
// each (part, component) pair once.
template <class IsRun, class One, class RunTakes>
bool restricted_match(std::size_t parts, std::size_t size, IsRun&& is_run, One&& one, RunTakes&& run_takes) {
  std::vector<std::int8_t> memo((parts + 1) * (size + 1), -1);
  std::function<bool(std::size_t, std::size_t)> match = [&](std::size_t p, std::size_t t) -> bool {
    if (p == parts) return t == size;
    std::int8_t& known = memo[p * (size + 1) + t];
    if (known >= 0) return known == 1;
    bool ok;
    if (is_run(p))
      ok = match(p + 1, t) || (t < size && run_takes(t) && match(p, t + 1));
    else
      ok = t < size && one(p, t) && match(p + 1, t + 1);
    known = ok ? 1 : 0;
    return ok;
  };
  return match(0, 0);
}

}  // namespace

Result<void> check_path_pattern(std::string_view text) {
  std::string_view rest = text;
  if (rest.starts_with('$')) {
    std::size_t end = 1;
    while (end < rest.size() && rest[end] != '/' && rest[end] != '\\') ++end;
    auto variable = rest.substr(0, end);
    bool known = false;
    for (std::string_view v : kVariables) known = known || v == variable;
    if (!known)
      return fail("the path pattern \"" + std::string(text) + "\" names " + std::string(variable) +
                  ", which is no base directory");
    rest = rest.substr(end);
  }
  for (auto part : split(rest, PathStyle::Windows)) {
    if (part == "**" || part.find_first_of("*?[") == std::string_view::npos) continue;
    if (auto glob = GlobPattern::compile(part); !glob)
      return fail("the path pattern \"" + std::string(text) + "\" does not parse: " + glob.error().message);
  }
  return {};
}

Result<bool> match_path_pattern(std::string_view text, const PathVariables& vars, const NormalPath& path,
                                PathMatchOptions options) {
  const PathStyle style = vars.style();
  std::string anchored;
  std::string_view rest = text;
  if (!text.starts_with('$') && !split_root(text, style)) {
    anchored = std::string(kRelativePatternBase) + "/" + std::string(text);
    rest = anchored;
  }

  std::vector<PatternPart> parts;
  parts.reserve(24);
  std::string root;
  if (rest.starts_with('$')) {
    std::size_t end = 1;
    while (end < rest.size() && !is_separator(rest[end], style)) ++end;
    auto variable = rest.substr(0, end);
    const std::vector<std::string>* dir = vars.components(variable);
    if (!dir)
      return fail("the path pattern \"" + std::string(text) + "\" names " + std::string(variable) +
                  ", which has no absolute folder here");
    for (const std::string& c : *dir) parts.push_back({PatternPart::Kind::Literal, c});
    rest = rest.substr(end);
  } else {
    auto split = split_root(rest, style);
    root = std::move(split->first);
    parts.push_back({PatternPart::Kind::Literal, root});
    rest = split->second;
  }

  // Globs other than a bare "*" are rare: only they are compiled.
  std::vector<GlobPattern> globs;
  for (auto part : split(rest, style)) {
    if (part == ".") continue;
    if (part == "..") {
      if (parts.size() > 1) parts.pop_back();
    } else if (part == "**") {
      parts.push_back({PatternPart::Kind::AnyDepth, part});
    } else if (part == "*") {
      parts.push_back({PatternPart::Kind::Any, part});
    } else if (part.find_first_of("*?[") == std::string_view::npos) {
      parts.push_back({PatternPart::Kind::Literal, part});
    } else {
      auto glob = GlobPattern::compile(part);
      if (!glob) return std::unexpected(glob.error());
      parts.push_back({PatternPart::Kind::Glob, part, globs.size()});
      globs.push_back(std::move(*glob));
    }
  }
  // "**" inside stands for any number of components, none included; at the
  // end for everything below, at least one component: "*" and then "**".
  if (parts.back().kind == PatternPart::Kind::AnyDepth) {
    parts.back().kind = PatternPart::Kind::Any;
    parts.push_back({PatternPart::Kind::AnyDepth, parts.back().text});
  }
  const bool fold = style == PathStyle::Windows;
  const bool literal_dot = options.require_literal_leading_dot;
  const auto& components = path.components;
  auto is_run = [&](std::size_t p) { return parts[p].kind == PatternPart::Kind::AnyDepth; };
  auto one = [&](std::size_t p, std::size_t c) {
    return part_matches(parts[p], globs, components[c], fold, literal_dot);
  };
  if (literal_dot)
    return restricted_match(parts.size(), components.size(), is_run, one,
                            [&](std::size_t c) { return !components[c].starts_with('.'); });
  return wildcard_match(parts.size(), components.size(), is_run, one);
}

}  // namespace casement::acl
