// The dialog plugin: the system's file chooser, modal to the calling window.
// A path the user picks is their consent: it becomes reachable for that
// window's file commands (read for `open`, write for `save`).

#include "casement/plugins/dialog.hpp"

#include <filesystem>

#include "casement/acl/path_pattern.hpp"
#include "casement/app.hpp"
#include "casement/command_args.hpp"

namespace casement::plugins::dialog {

namespace {

constexpr std::string_view kFiltersReason = "a sequence of {name, extensions}";

Result<FileDialogRequest> read_request(const CommandArgs& args, FileDialogRequest::Kind kind) {
  FileDialogRequest request;
  request.kind = kind;
  const Json* found = args.find("options");
  const Json options = found && found->is_object() ? *found : Json::object();
  if (found && !found->is_null() && !found->is_object())
    return args.error("options", invalid_type_text(*found, "a map"));
  auto text = [&](const char* key) -> Result<std::optional<std::string>> {
    auto it = options.find(key);
    if (it == options.end() || it->is_null()) return std::optional<std::string>();
    if (!it->is_string()) return args.error("options", invalid_type_text(*it, std::string("a string under ") + key));
    return std::optional<std::string>(it->get<std::string>());
  };
  auto flag = [&](const char* key) -> Result<bool> {
    auto it = options.find(key);
    if (it == options.end() || it->is_null()) return false;
    if (!it->is_boolean()) return args.error("options", invalid_type_text(*it, std::string("a boolean under ") + key));
    return it->get<bool>();
  };
  auto title = text("title");
  if (!title) return std::unexpected(title.error());
  request.title = title->value_or("");
  auto path = text("defaultPath");
  if (!path) return std::unexpected(path.error());
  request.default_path = std::move(*path);
  if (kind == FileDialogRequest::Kind::Open) {
    auto directory = flag("directory");
    if (!directory) return std::unexpected(directory.error());
    auto multiple = flag("multiple");
    if (!multiple) return std::unexpected(multiple.error());
    request.directory = *directory;
    request.multiple = *multiple;
  }
  if (auto it = options.find("filters"); it != options.end() && !it->is_null()) {
    if (!it->is_array()) return args.error("options", invalid_type_text(*it, kFiltersReason));
    for (const Json& f : *it) {
      auto name = f.is_object() ? f.find("name") : f.end();
      auto exts = f.is_object() ? f.find("extensions") : f.end();
      if (!f.is_object() || name == f.end() || !name->is_string() || exts == f.end() || !exts->is_array())
        return args.error("options", invalid_type_text(f, kFiltersReason));
      FileFilter filter{name->get<std::string>(), {}};
      for (const Json& e : *exts) {
        if (!e.is_string()) return args.error("options", invalid_type_text(e, "an extension"));
        filter.extensions.push_back(e.get<std::string>());
      }
      request.filters.push_back(std::move(filter));
    }
  }
  return request;
}

std::filesystem::path from_utf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

class DialogPlugin final : public Plugin {
 public:
  std::string_view name() const override { return kPluginName; }

  bool invoke(const AppHandle& app, std::string_view command, Invoke& call) override {
    FileDialogRequest::Kind kind;
    if (command == "open")
      kind = FileDialogRequest::Kind::Open;
    else if (command == "save")
      kind = FileDialogRequest::Kind::Save;
    else
      return false;
    CommandArgs args(command, call);
    auto request = read_request(args, kind);
    if (!request) {
      call.resolver.reject(Json(request.error().message));
      return true;
    }
    auto window = app.get_window(call.window);
    if (!window) {
      call.resolver.reject(Json(std::string(kWindowNotFoundText)));
      return true;
    }
    window->show_file_dialog(*request, [app, label = call.window, request = *request,
                                        resolver = call.resolver](FileDialogAnswer answer) {
      if (!answer) return (void)resolver.reject(Json(answer.error().message));
      if (!*answer) return (void)resolver.resolve(nullptr);
      const bool write = request.kind == FileDialogRequest::Kind::Save;
      Json picked = Json::array();
      for (const std::string& path : **answer) {
        // Granted as the file commands will check it: links resolved.
        auto resolved = acl::resolve_path(from_utf8(path));
        if (resolved)
          app.path_consent().grant(label, *resolved, write ? PathAccess::Write : PathAccess::Read, request.directory);
        picked.push_back(path);
      }
      if (request.multiple)
        resolver.resolve(std::move(picked));
      else
        resolver.resolve(picked.empty() ? Json(nullptr) : picked[0]);
    });
    return true;
  }
};

}  // namespace

std::shared_ptr<Plugin> make() { return std::make_shared<DialogPlugin>(); }

}  // namespace casement::plugins::dialog
