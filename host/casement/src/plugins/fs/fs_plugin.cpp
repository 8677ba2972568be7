// The file-system plugin: the page's files within the scopes of its call and
// the paths its user handed to the window. Every command runs on a worker
// thread; the platform's part is behind file_system.hpp and watcher.hpp.

#include "casement/plugins/fs.hpp"

#include <map>

#include "casement/utf8.hpp"
#include "plugins/fs/fs_command.hpp"
#include "plugins/fs/fs_texts.hpp"

namespace casement::plugins::fs {

namespace stdfs = std::filesystem;

inline constexpr std::string_view kNeedsBytesText = "the file's bytes must come as the call's raw body";
inline constexpr std::string_view kAppEndedText = "the application has ended";
inline constexpr std::string_view kSettingText = "the setting requireLiteralLeadingDot must be a boolean";

Result<Json> CommandCall::options() const {
  const Json* found = args.find("options");
  if (!found || found->is_null()) return Json::object();
  if (!found->is_object()) return args.error("options", invalid_type_text(*found, "a map"));
  return *found;
}

Result<bool> CommandCall::flag(const Json& options, std::string_view key, bool fallback) const {
  auto it = options.find(key);
  if (it == options.end() || it->is_null()) return fallback;
  if (!it->is_boolean()) return args.error("options", invalid_type_text(*it, "a boolean under " + std::string(key)));
  return it->get<bool>();
}

Result<std::optional<std::uint32_t>> CommandCall::mode(const Json& options) const {
  auto it = options.find("mode");
  if (it == options.end() || it->is_null()) return std::optional<std::uint32_t>();
  if (!it->is_number_integer() || it->get<std::int64_t>() < 0 || it->get<std::int64_t>() > 07777)
    return args.error("options", invalid_value_text(*it, "permission bits under mode"));
  return std::optional<std::uint32_t>(it->get<std::uint32_t>());
}

Result<stdfs::path> CommandCall::target(std::string_view key, std::string_view base_key, PathAccess access,
                                        FinalLink link) const {
  auto text = args.required_string(key);
  if (!text) return std::unexpected(text.error());
  auto opts = options();
  if (!opts) return std::unexpected(opts.error());
  std::optional<std::string> base;
  if (auto it = opts->find(base_key); it != opts->end() && !it->is_null()) {
    if (!it->is_string()) return args.error("options", invalid_type_text(*it, "a base directory name"));
    base = it->get<std::string>();
  }
  return checked_target(rules, call, app.path_consent(), TargetRequest{*text, std::move(base), access, link});
}

Result<std::span<const std::uint8_t>> CommandCall::raw_bytes() const {
  const auto* bytes = std::get_if<Bytes>(&call.body);
  if (!bytes) return fail(ErrorCode::InvalidArgs, std::string(kNeedsBytesText));
  return std::span<const std::uint8_t>(*bytes);
}

Json info_json(const sys::FileInfo& info) {
  using Kind = sys::FileInfo::Kind;
  auto time = [](const std::optional<std::int64_t>& t) { return t ? Json(*t) : Json(nullptr); };
  return Json{{"isFile", info.kind == Kind::File},
              {"isDirectory", info.kind == Kind::Directory},
              {"isSymlink", info.kind == Kind::Symlink},
              {"size", info.size},
              {"mtime", time(info.mtime_ms)},
              {"atime", time(info.atime_ms)},
              {"birthtime", time(info.birthtime_ms)},
              {"readonly", info.readonly},
              {"mode", info.mode}};
}

namespace {

template <class T>
Result<Answer> as_answer(Result<T> r) {
  if (!r) return std::unexpected(r.error());
  if constexpr (std::is_void_v<T>)
    return Answer(Json(nullptr));
  else if constexpr (std::is_same_v<T, Bytes>)
    return Answer(std::move(*r));
  else
    return Answer(Json(std::move(*r)));
}

#define TRY(name, expr)        \
  auto name = (expr);          \
  if (!name) return std::unexpected(name.error())

Result<Answer> with_path(const CommandCall& c, PathAccess access, FinalLink link,
                         Result<Answer> (*act)(const CommandCall&, const stdfs::path&, const Json&)) {
  TRY(path, c.target("path", "baseDir", access, link));
  TRY(opts, c.options());
  return act(c, *path, *opts);
}

Result<Answer> stat_command(const CommandCall& c, bool follow) {
  TRY(path, c.target("path", "baseDir", PathAccess::Read, follow ? FinalLink::Follow : FinalLink::Keep));
  TRY(info, sys::stat(*path, follow));
  return Answer(info_json(*info));
}

Result<Answer> write_bytes(const CommandCall& c, std::span<const std::uint8_t> bytes) {
  TRY(path, c.target("path", "baseDir", PathAccess::Write));
  TRY(opts, c.options());
  TRY(append, c.flag(*opts, "append", false));
  TRY(create, c.flag(*opts, "create", true));
  TRY(create_new, c.flag(*opts, "createNew", false));
  TRY(mode, c.mode(*opts));
  sys::WriteMode how{*create, *create_new, *mode};
  return as_answer(*append ? sys::append_file(*path, bytes, how) : sys::replace_file(*path, bytes, how));
}

const std::map<std::string, Command, std::less<>>& path_commands() {
  static const std::map<std::string, Command, std::less<>> table = {
      {"exists",
       [](const CommandCall& c) -> Result<Answer> {
         TRY(path, c.target("path", "baseDir", PathAccess::Read));
         return as_answer(sys::exists(*path));
       }},
      {"stat", [](const CommandCall& c) { return stat_command(c, true); }},
      {"lstat", [](const CommandCall& c) { return stat_command(c, false); }},
      {"size",
       [](const CommandCall& c) -> Result<Answer> {
         TRY(path, c.target("path", "baseDir", PathAccess::Read));
         return as_answer(sys::total_size(*path));
       }},
      {"mkdir",
       [](const CommandCall& c) {
         return with_path(c, PathAccess::Write, FinalLink::Follow,
                          [](const CommandCall& c, const stdfs::path& path, const Json& opts) -> Result<Answer> {
                            TRY(recursive, c.flag(opts, "recursive", false));
                            TRY(mode, c.mode(opts));
                            return as_answer(sys::make_dir(path, *recursive, mode->value_or(0777)));
                          });
       }},
      {"remove",
       [](const CommandCall& c) {
         return with_path(c, PathAccess::Write, FinalLink::Keep,
                          [](const CommandCall& c, const stdfs::path& path, const Json& opts) -> Result<Answer> {
                            TRY(recursive, c.flag(opts, "recursive", false));
                            // The scope may name a folder but not what is in
                            // it ("$HOME/*"): a recursive removal reaches only
                            // as far as the scope does.
                            auto below = [&](const stdfs::path& p) {
                              return within_reach(c.rules, c.call, c.app.path_consent(), p, PathAccess::Write);
                            };
                            return as_answer(sys::remove(path, *recursive, below));
                          });
       }},
      {"read_dir",
       [](const CommandCall& c) -> Result<Answer> {
         TRY(path, c.target("path", "baseDir", PathAccess::Read));
         TRY(entries, sys::read_dir(*path));
         Json list = Json::array();
         for (const auto& e : *entries)
           list.push_back(Json{{"name", utf8_lossy(e.name)},
                               {"isDirectory", e.kind == sys::FileInfo::Kind::Directory},
                               {"isFile", e.kind == sys::FileInfo::Kind::File},
                               {"isSymlink", e.kind == sys::FileInfo::Kind::Symlink}});
         return Answer(std::move(list));
       }},
      {"read_file",
       [](const CommandCall& c) -> Result<Answer> {
         TRY(path, c.target("path", "baseDir", PathAccess::Read));
         return as_answer(sys::read_whole(*path));
       }},
      {"read_text_file",
       [](const CommandCall& c) -> Result<Answer> {
         TRY(path, c.target("path", "baseDir", PathAccess::Read));
         TRY(bytes, sys::read_whole(*path));
         return Answer(Json(utf8_lossy(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))));
       }},
      {"truncate",
       [](const CommandCall& c) -> Result<Answer> {
         TRY(path, c.target("path", "baseDir", PathAccess::Write));
         std::uint64_t length = 0;
         if (const Json* len = c.args.find("len"); len && !len->is_null()) {
           if (!(len->is_number_integer() && len->get<std::int64_t>() >= 0)) return c.args.error("len", invalid_type_text(*len, "u64"));
           length = len->get<std::uint64_t>();
         }
         return as_answer(sys::truncate(*path, length));
       }},
      {"write_file",
       [](const CommandCall& c) -> Result<Answer> {
         TRY(bytes, c.raw_bytes());
         return write_bytes(c, *bytes);
       }},
      {"write_text_file",
       [](const CommandCall& c) -> Result<Answer> {
         if (std::holds_alternative<Bytes>(c.call.body)) return write_bytes(c, *c.raw_bytes());
         TRY(data, c.args.required_string("data"));
         return write_bytes(c, std::span(reinterpret_cast<const std::uint8_t*>(data->data()), data->size()));
       }},
      {"copy_file",
       [](const CommandCall& c) -> Result<Answer> {
         TRY(from, c.target("fromPath", "fromPathBaseDir", PathAccess::Read));
         TRY(to, c.target("toPath", "toPathBaseDir", PathAccess::Write));
         return as_answer(sys::copy_file(*from, *to));
       }},
      {"rename",
       [](const CommandCall& c) -> Result<Answer> {
         TRY(from, c.target("oldPath", "oldPathBaseDir", PathAccess::Write, FinalLink::Keep));
         TRY(to, c.target("newPath", "newPathBaseDir", PathAccess::Write, FinalLink::Keep));
         return as_answer(sys::rename(*from, *to));
       }},
  };
  return table;
}

bool is_lookup(std::string_view command) { return command == "exists" || command == "stat" || command == "lstat"; }

class FsPlugin final : public Plugin {
 public:
  std::string_view name() const override { return kPluginName; }

  Result<void> initialize(const AppHandle& app, const Json& settings) override {
    auto rules = std::make_shared<TargetRules>();
    rules->identifier = app.config().identifier;
    rules->vars = acl::PathVariables::for_app(rules->identifier);
    if (settings.is_object()) {
      if (auto it = settings.find("requireLiteralLeadingDot"); it != settings.end()) {
        if (!it->is_boolean()) return fail(ErrorCode::InvalidArgs, std::string(kSettingText));
        rules->match.require_literal_leading_dot = it->get<bool>();
      }
    }
    rules_ = std::move(rules);
    return {};
  }

  bool invoke(const AppHandle& app, std::string_view command, Invoke& call) override {
    Command run = nullptr;
    if (auto it = path_commands().find(command); it != path_commands().end()) run = it->second;
    if (!run) run = open_file_command(command);
    if (!run) return false;
    auto task = [weak = app.weak(), run, rules = rules_, name = std::string(command), call = std::move(call)] {
      // The application is held while the command runs and let go before
      // the answer: the answer may end the program, and its last reference
      // must not go on a worker, which the application joins as it ends.
      Result<Answer> answer = [&]() -> Result<Answer> {
        auto app = weak.lock();
        if (!app) return fail(std::string(kAppEndedText));
        CommandArgs args(name, call);
        return run(CommandCall{*app, call, args, *rules});
      }();
      if (!answer) {
        call.resolver.reject(Json(answer.error().message));
      } else if (auto* bytes = std::get_if<Bytes>(&*answer)) {
        call.resolver.resolve_bytes(std::move(*bytes));
      } else {
        call.resolver.resolve(std::move(std::get<Json>(*answer)));
      }
    };
    // A look-up of a path's metadata is a few system calls, cheaper than the
    // two thread hops a worker costs (measured: they doubled the round trip
    // of exists); anything that reads or writes content, or walks a folder,
    // may block on the disk and goes to a worker.
    if (is_lookup(command))
      task();
    else
      app.spawn(std::move(task));
    return true;
  }

 private:
  std::shared_ptr<const TargetRules> rules_;
};

}  // namespace

std::shared_ptr<Plugin> make() { return std::make_shared<FsPlugin>(); }

}  // namespace casement::plugins::fs
