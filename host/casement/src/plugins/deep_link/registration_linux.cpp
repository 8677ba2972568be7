// The handler of a scheme on a freedesktop system: a desktop entry in the
// user's applications folder that declares the scheme's type, and the user's
// mimeapps.list naming that entry as the type's default.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

#include "casement/ascii.hpp"
#include "casement/paths.hpp"
#include "platform/posix/whole_file.hpp"
#include "plugins/deep_link/desktop_entry.hpp"
#include "plugins/deep_link/registration.hpp"

namespace casement::plugins::deep_link {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDefaultsGroup = "[Default Applications]";

std::string scheme_type(std::string_view scheme) { return "x-scheme-handler/" + std::string(scheme); }

std::string entry_id(const HandlerIdentity& app, std::string_view scheme) {
  return app.identifier + "-" + std::string(scheme) + ".desktop";
}

// The user's applications folder and defaults list.
struct Places {
  fs::path applications;
  fs::path mimeapps;
};

Result<Places> places() {
  auto data = paths::data_dir();
  if (!data) return std::unexpected(data.error());
  auto config = paths::config_dir();
  if (!config) return std::unexpected(config.error());
  return Places{*data / "applications", *config / "mimeapps.list"};
}

Result<std::string> executable_path() {
  std::error_code ec;
  auto exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fail("the program's own path is unknown: " + ec.message());
  return exe.string();
}

Result<std::string> read_file(const fs::path& path) {
  auto text = posix::read_whole_file(path);
  if (!text) {
    if (!fs::exists(path)) return std::string();
    return fail("cannot read " + path.string());
  }
  return std::move(*text);
}

// Written beside the target and renamed over it: readers never see half a file.
Result<void> write_file(const fs::path& path, const std::string& text) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) return fail("cannot create " + path.parent_path().string() + ": " + ec.message());
  fs::path temp = path;
  temp += ".tmp-" + std::to_string(getpid());
  if (!posix::write_whole_file(temp, text)) {
    fs::remove(temp, ec);
    return fail("cannot write " + temp.string());
  }
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    return fail("cannot write " + path.string());
  }
  return {};
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

bool is_group(const std::string& line) { return trim_blanks(line).starts_with('['); }

// The list of a key in the defaults group: (line index or -1, entries).
struct DefaultsEntry {
  std::ptrdiff_t group = -1;
  std::ptrdiff_t line = -1;
  std::vector<std::string> ids;
};

DefaultsEntry find_default(const std::vector<std::string>& lines, const std::string& key) {
  DefaultsEntry found;
  bool inside = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (is_group(lines[i])) {
      inside = trim_blanks(lines[i]) == kDefaultsGroup;
      if (inside && found.group < 0) found.group = static_cast<std::ptrdiff_t>(i);
      continue;
    }
    if (!inside) continue;
    auto eq = lines[i].find('=');
    if (eq == std::string::npos || trim_blanks(std::string_view(lines[i]).substr(0, eq)) != key) continue;
    found.line = static_cast<std::ptrdiff_t>(i);
    std::string_view value = std::string_view(lines[i]).substr(eq + 1);
    while (!value.empty()) {
      auto semi = value.find(';');
      auto id = trim_blanks(value.substr(0, semi));
      if (!id.empty()) found.ids.emplace_back(id);
      if (semi == std::string_view::npos) break;
      value.remove_prefix(semi + 1);
    }
    return found;
  }
  return found;
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (auto& l : lines) text += l + "\n";
  return text;
}

std::string list_value(const std::string& key, const std::vector<std::string>& ids) {
  std::string line = key + "=";
  for (auto& id : ids) line += id + ";";
  return line;
}

}  // namespace

Result<std::string> desktop_exec_argument(std::string_view arg) {
  constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string quoted;
  bool needs_quotes = arg.find_first_of(kReserved) != std::string_view::npos;
  for (char c : arg) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return fail("the program's path holds a control character");
    if (needs_quotes && (c == '"' || c == '`' || c == '$' || c == '\\')) quoted += '\\';
    quoted += c;
  }
  if (needs_quotes) quoted = "\"" + quoted + "\"";
  std::string value;
  for (char c : quoted) {
    if (c == '\\') value += '\\';
    if (c == '%') value += '%';
    value += c;
  }
  return value;
}

Result<bool> is_registered(const HandlerIdentity& app, std::string_view scheme) {
  auto at = places();
  if (!at) return std::unexpected(at.error());
  std::error_code ec;
  if (!fs::is_regular_file(at->applications / entry_id(app, scheme), ec)) return false;
  auto text = read_file(at->mimeapps);
  if (!text) return std::unexpected(text.error());
  auto entry = find_default(split_lines(*text), scheme_type(scheme));
  return !entry.ids.empty() && entry.ids.front() == entry_id(app, scheme);
}

Result<void> register_scheme(const HandlerIdentity& app, std::string_view scheme) {
  auto at = places();
  if (!at) return std::unexpected(at.error());
  auto exe = executable_path();
  if (!exe) return std::unexpected(exe.error());
  auto exec = desktop_exec_argument(*exe);
  if (!exec) return std::unexpected(exec.error());

  std::string desktop = "[Desktop Entry]\n";
  desktop += "Type=Application\n";
  desktop += "Name=" + app.product_name + "\n";
  desktop += "Exec=" + *exec + " %u\n";
  desktop += "Terminal=false\n";
  desktop += "NoDisplay=true\n";
  desktop += "MimeType=" + scheme_type(scheme) + ";\n";
  if (auto ok = write_file(at->applications / entry_id(app, scheme), desktop); !ok) return ok;

  auto text = read_file(at->mimeapps);
  if (!text) return std::unexpected(text.error());
  auto lines = split_lines(*text);
  const std::string key = scheme_type(scheme);
  auto entry = find_default(lines, key);
  std::string line = list_value(key, {entry_id(app, scheme)});
  if (entry.line >= 0) {
    lines[entry.line] = line;
  } else if (entry.group >= 0) {
    lines.insert(lines.begin() + entry.group + 1, line);
  } else {
    if (!lines.empty() && !trim_blanks(lines.back()).empty()) lines.emplace_back();
    lines.emplace_back(kDefaultsGroup);
    lines.push_back(line);
  }
  return write_file(at->mimeapps, join_lines(lines));
}

Result<void> unregister_scheme(const HandlerIdentity& app, std::string_view scheme) {
  auto at = places();
  if (!at) return std::unexpected(at.error());
  std::error_code ec;
  fs::remove(at->applications / entry_id(app, scheme), ec);
  if (ec) return fail("cannot remove " + (at->applications / entry_id(app, scheme)).string() + ": " + ec.message());

  auto text = read_file(at->mimeapps);
  if (!text) return std::unexpected(text.error());
  auto lines = split_lines(*text);
  const std::string key = scheme_type(scheme);
  auto entry = find_default(lines, key);
  if (entry.line < 0 || std::erase(entry.ids, entry_id(app, scheme)) == 0) return {};
  if (entry.ids.empty())
    lines.erase(lines.begin() + entry.line);
  else
    lines[entry.line] = list_value(key, entry.ids);
  return write_file(at->mimeapps, join_lines(lines));
}

}  // namespace casement::plugins::deep_link
