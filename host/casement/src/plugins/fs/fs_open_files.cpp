// The file commands on what a page holds open: files, line readers and
// watches, each a resource of the page (closed by `plugin:resources|close`,
// or when the page goes).

#include <atomic>
#include <map>
#include <mutex>

#include "casement/utf8.hpp"
#include "plugins/fs/fs_command.hpp"
#include "plugins/fs/watcher.hpp"

namespace casement::plugins::fs {

namespace stdfs = std::filesystem;

// Watch events reach the page of the window that watches under this name,
// with the watch's id in the payload.
inline constexpr std::string_view kWatchEvent = "casement://fs-watch";
inline constexpr std::string_view kBadWhenceText = "one of \"start\", \"current\" and \"end\"";

namespace {

#define TRY(name, expr)        \
  auto name = (expr);          \
  if (!name) return std::unexpected(name.error())

// One open file; calls on it take their turn.
class FileResource final : public Resource {
 public:
  explicit FileResource(std::unique_ptr<sys::OpenFile> file) : file_(std::move(file)) {}
  template <class F>
  auto with(F&& f) {
    std::lock_guard lock(mutex_);
    return f(*file_);
  }

 private:
  std::mutex mutex_;
  std::unique_ptr<sys::OpenFile> file_;
};

// A text file read a line at a time.
class LineResource final : public Resource {
 public:
  explicit LineResource(std::unique_ptr<sys::OpenFile> file) : file_(std::move(file)) {}

  // The next line without its end ("\n" or "\r\n"); nothing at the end.
  Result<std::optional<std::string>> next() {
    std::lock_guard lock(mutex_);
    for (;;) {
      if (auto end = buffer_.find('\n', scanned_); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        scanned_ = 0;
        if (line.ends_with('\r')) line.pop_back();
        return utf8_lossy(line);
      }
      scanned_ = buffer_.size();
      if (done_) {
        if (buffer_.empty()) return std::optional<std::string>();
        std::string last = std::move(buffer_);
        buffer_.clear();
        scanned_ = 0;
        return utf8_lossy(last);
      }
      TRY(chunk, file_->read(64 * 1024));
      if (chunk->empty()) done_ = true;
      buffer_.append(reinterpret_cast<const char*>(chunk->data()), chunk->size());
    }
  }

 private:
  std::mutex mutex_;
  std::unique_ptr<sys::OpenFile> file_;
  std::string buffer_;
  std::size_t scanned_ = 0;
  bool done_ = false;
};

class WatchResource final : public Resource {
 public:
  std::unique_ptr<sys::Watcher> watcher;
};

Result<Answer> add(const CommandCall& c, std::shared_ptr<Resource> resource) {
  return Answer(Json(c.app.resources().add(c.call.webview, std::move(resource))));
}

Result<Answer> open_command(const CommandCall& c, bool create) {
  TRY(opts, c.options());
  sys::OpenMode mode;
  if (create) {
    mode = sys::OpenMode{true, true, false, true, true, false, 0666};
  } else {
    TRY(write, c.flag(*opts, "write", false));
    TRY(append, c.flag(*opts, "append", false));
    TRY(read, c.flag(*opts, "read", !*write && !*append));
    TRY(truncate, c.flag(*opts, "truncate", false));
    TRY(make, c.flag(*opts, "create", false));
    TRY(make_new, c.flag(*opts, "createNew", false));
    mode = sys::OpenMode{*read, *write, *append, *truncate, *make, *make_new, 0666};
  }
  TRY(bits, c.mode(*opts));
  if (*bits) mode.mode = **bits;
  const bool writes = mode.write || mode.append || mode.truncate || mode.create || mode.create_new;
  TRY(path, c.target("path", "baseDir", writes ? PathAccess::Write : PathAccess::Read));
  TRY(file, sys::open_file(*path, mode));
  return add(c, std::make_shared<FileResource>(std::move(*file)));
}

Result<std::shared_ptr<FileResource>> file_of(const CommandCall& c) {
  TRY(rid, c.rid());
  return c.app.resources().get<FileResource>(c.call.webview, *rid);
}

Result<std::uint64_t> optional_u64(const CommandCall& c, std::string_view key) {
  const Json* value = c.args.find(key);
  if (!value || value->is_null()) return 0;
  if (!(value->is_number_integer() && value->get<std::int64_t>() >= 0)) return c.args.error(key, invalid_type_text(*value, "u64"));
  return value->get<std::uint64_t>();
}

Result<sys::Whence> whence_of(const CommandCall& c) {
  const Json* value = c.args.find("whence");
  if (!value || value->is_null()) return sys::Whence::Start;
  static const std::map<std::string, sys::Whence, std::less<>> names = {
      {"start", sys::Whence::Start}, {"current", sys::Whence::Current}, {"end", sys::Whence::End}};
  if (value->is_string())
    if (auto it = names.find(value->get<std::string>()); it != names.end()) return it->second;
  return c.args.error("whence", invalid_value_text(*value, kBadWhenceText));
}

Result<std::vector<stdfs::path>> watched_paths(const CommandCall& c) {
  const Json* list = c.args.find("paths");
  if (!list) return c.args.error("paths", missing_key_text(c.args.command(), "paths"));
  if (!list->is_array() || list->empty())
    return c.args.error("paths", invalid_type_text(*list, "a non-empty sequence of paths"));
  std::vector<stdfs::path> out;
  for (const Json& item : *list) {
    if (!item.is_string()) return c.args.error("paths", invalid_type_text(item, "a string"));
    // Each path is checked as the single path of a call would be.
    Json one = c.args.find("options") ? Json{{"path", item}, {"options", *c.args.find("options")}}
                                      : Json{{"path", item}};
    Invoke probe;
    probe.body = std::move(one);
    probe.window = c.call.window;
    probe.webview = c.call.webview;
    probe.scopes = c.call.scopes;
    CommandArgs args(c.args.command(), probe);
    TRY(path, (CommandCall{c.app, probe, args, c.rules}.target("path", "baseDir", PathAccess::Read)));
    out.push_back(std::move(*path));
  }
  return out;
}

Result<Answer> watch_command(const CommandCall& c) {
  TRY(paths, watched_paths(c));
  TRY(opts, c.options());
  TRY(recursive, c.flag(*opts, "recursive", false));
  auto resource = std::make_shared<WatchResource>();
  const auto id = std::make_shared<std::atomic<std::uint64_t>>(0);
  auto weak = c.app.weak();
  const std::string window = c.call.window;
  TRY(watcher, sys::watch(*paths, *recursive, [weak, window, id](sys::WatchEvent event) {
        auto app = weak.lock();
        if (!app) return;
        Json list = Json::array();
        for (const auto& p : event.paths) {
          auto u8 = p.u8string();
          list.push_back(utf8_lossy(std::string_view(reinterpret_cast<const char*>(u8.data()), u8.size())));
        }
        app->emit_to(window, kWatchEvent, Json{{"id", id->load()}, {"kind", event.kind}, {"paths", std::move(list)}});
      }));
  resource->watcher = std::move(*watcher);
  auto rid = c.app.resources().add(c.call.webview, resource);
  id->store(rid);
  return Answer(Json(rid));
}

const std::map<std::string, Command, std::less<>>& commands() {
  static const std::map<std::string, Command, std::less<>> table = {
      {"open", [](const CommandCall& c) { return open_command(c, false); }},
      {"create", [](const CommandCall& c) { return open_command(c, true); }},
      {"read",
       [](const CommandCall& c) -> Result<Answer> {
         TRY(file, file_of(c));
         TRY(len, c.args.required_u64("len"));
         // A page asks for what it can hold; more than a body may carry is its fault.
         if (*len > 32u * 1024 * 1024) return c.args.error("len", "at most 33554432 bytes at a time");
         TRY(bytes, (*file)->with([&](sys::OpenFile& f) { return f.read(*len); }));
         return Answer(std::move(*bytes));
       }},
      {"write",
       [](const CommandCall& c) -> Result<Answer> {
         TRY(file, file_of(c));
         TRY(bytes, c.raw_bytes());
         TRY(n, (*file)->with([&](sys::OpenFile& f) { return f.write(*bytes); }));
         return Answer(Json(*n));
       }},
      {"seek",
       [](const CommandCall& c) -> Result<Answer> {
         TRY(file, file_of(c));
         const Json* offset = c.args.find("offset");
         if (!offset || !offset->is_number_integer())
           return c.args.error("offset", offset ? invalid_type_text(*offset, "i64") : missing_key_text(c.args.command(), "offset"));
         TRY(whence, whence_of(c));
         TRY(at, (*file)->with([&](sys::OpenFile& f) { return f.seek(offset->get<std::int64_t>(), *whence); }));
         return Answer(Json(*at));
       }},
      {"fstat",
       [](const CommandCall& c) -> Result<Answer> {
         TRY(file, file_of(c));
         TRY(info, (*file)->with([](sys::OpenFile& f) { return f.stat(); }));
         return Answer(info_json(*info));
       }},
      {"ftruncate",
       [](const CommandCall& c) -> Result<Answer> {
         TRY(file, file_of(c));
         TRY(len, optional_u64(c, "len"));
         TRY(done, (*file)->with([&](sys::OpenFile& f) { return f.truncate(*len); }));
         return Answer(Json(nullptr));
       }},
      {"read_text_file_lines",
       [](const CommandCall& c) -> Result<Answer> {
         TRY(path, c.target("path", "baseDir", PathAccess::Read));
         TRY(file, sys::open_file(*path, sys::OpenMode{}));
         return add(c, std::make_shared<LineResource>(std::move(*file)));
       }},
      {"read_text_file_lines_next",
       [](const CommandCall& c) -> Result<Answer> {
         TRY(rid, c.rid());
         TRY(lines, c.app.resources().get<LineResource>(c.call.webview, *rid));
         TRY(line, (*lines)->next());
         return Answer(*line ? Json(std::move(**line)) : Json(nullptr));
       }},
      {"watch", watch_command},
      {"unwatch",
       [](const CommandCall& c) -> Result<Answer> {
         TRY(rid, c.rid());
         TRY(watch, c.app.resources().get<WatchResource>(c.call.webview, *rid));
         TRY(closed, c.app.resources().close(c.call.webview, *rid));
         return Answer(Json(nullptr));
       }},
  };
  return table;
}

}  // namespace

Command open_file_command(std::string_view name) {
  auto it = commands().find(name);
  return it == commands().end() ? nullptr : it->second;
}

}  // namespace casement::plugins::fs
