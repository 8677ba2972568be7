// The core module `path`: the base directories, and paths as text by the
// platform's rules (separators, roots and case as the platform has them).

#include <filesystem>

#include "casement/acl/path_pattern.hpp"
#include "casement/app.hpp"
#include "casement/command_args.hpp"
#include "core/path_text.hpp"
#include "modules/core_modules.hpp"

namespace casement::detail {

namespace {

namespace pt = path_text;

constexpr std::string_view kNoDirnameText = "the path has no parent folder";
constexpr std::string_view kNoBasenameText = "the path has no last component";
constexpr std::string_view kNoExtnameText = "the path has no extension";

std::string path_string(const std::filesystem::path& p) {
  auto u8 = p.u8string();
  return std::string(u8.begin(), u8.end());
}

Result<std::vector<std::string>> string_list(const CommandArgs& args, std::string_view key) {
  const Json* value = args.find(key);
  if (!value) return args.error(key, missing_key_text(args.command(), key));
  if (!value->is_array()) return args.error(key, invalid_type_text(*value, "a sequence of strings"));
  std::vector<std::string> out;
  for (const Json& item : *value) {
    if (!item.is_string()) return args.error(key, invalid_type_text(item, "a string"));
    out.push_back(item.get<std::string>());
  }
  return out;
}

Result<Json> text_or(std::optional<std::string> text, std::string_view missing) {
  if (!text) return fail(ErrorCode::InvalidArgs, std::string(missing));
  return Json(std::move(*text));
}

class PathModule final : public Plugin {
 public:
  std::string_view name() const override { return "path"; }

  bool invoke(const AppHandle& app, std::string_view command, Invoke& call) override {
    CommandArgs args(command, call);
    const auto style = paths::native_path_style();
    Result<Json> result;
    if (command == "resolve_directory") {
      result = resolve_directory(app, args, style);
    } else if (command == "resolve" || command == "join") {
      auto parts = string_list(args, "paths");
      if (!parts) {
        result = std::unexpected(parts.error());
      } else {
        // Resolving starts at the working folder, as the system resolves a
        // relative path of this process.
        if (command == "resolve") parts->insert(parts->begin(), path_string(std::filesystem::current_path()));
        result = Json(pt::join(*parts, style));
      }
    } else if (command == "normalize" || command == "dirname" || command == "basename" || command == "extname" ||
               command == "is_absolute") {
      auto path = args.required_string("path");
      if (!path) {
        result = std::unexpected(path.error());
      } else if (command == "normalize") {
        result = Json(pt::normalize(*path, style));
      } else if (command == "dirname") {
        result = text_or(pt::dirname(*path, style), kNoDirnameText);
      } else if (command == "extname") {
        result = text_or(pt::extname(*path, style), kNoExtnameText);
      } else if (command == "is_absolute") {
        result = Json(pt::is_absolute(*path, style));
      } else {
        result = basename(args, *path, style);
      }
    } else {
      return false;
    }
    if (result)
      call.resolver.resolve(std::move(*result));
    else
      call.resolver.reject(Json(result.error().message));
    return true;
  }

 private:
  // {directory: "AppCache", path?}: the folder, or the path inside it.
  static Result<Json> resolve_directory(const AppHandle& app, const CommandArgs& args, paths::PathStyle style) {
    auto name = args.required_string("directory");
    if (!name) return std::unexpected(name.error());
    auto variable = acl::base_directory_variable(*name);
    if (!variable) return args.error("directory", "unknown base directory `" + *name + "`");
    auto dir = acl::base_directory(*variable, app.config().identifier);
    if (!dir) return std::unexpected(Error(ErrorCode::Unavailable, dir.error().message));
    auto sub = args.optional_string("path");
    if (!sub) return std::unexpected(sub.error());
    std::vector<std::string> parts{path_string(*dir)};
    if (*sub) parts.push_back(**sub);
    return Json(pt::join(parts, style));
  }

  // {path, ext?}: the last component, without `ext` when it ends so.
  static Result<Json> basename(const CommandArgs& args, const std::string& path, paths::PathStyle style) {
    auto name = pt::basename(path, style);
    if (!name) return fail(ErrorCode::InvalidArgs, std::string(kNoBasenameText));
    auto ext = args.optional_string("ext");
    if (!ext) return std::unexpected(ext.error());
    if (*ext && !(*ext)->empty() && name->size() > (*ext)->size() && name->ends_with(**ext))
      name->resize(name->size() - (*ext)->size());
    return Json(std::move(*name));
  }
};

}  // namespace

std::shared_ptr<Plugin> make_path_module() { return std::make_shared<PathModule>(); }

}  // namespace casement::detail
