// Candidates resolved as Windows finds them. Win32 rewrites a path before the
// file system sees it (it drops trailing dots and spaces, maps device names
// in any folder, reads "name:stream" as a stream of "name"), so a path that
// it would rewrite is refused before anything else: what is matched must be
// what is opened. What is left is made absolute by the system's own rule and
// resolved by the file system through a handle, which follows links and
// junctions and gives the long form of every short (8.3) name.

#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "casement/acl/path_pattern.hpp"
#include "casement/platform/win32/unique_handle.hpp"
#include "casement/platform/win32/wide.hpp"
#include "platform/win32/system_error.hpp"

namespace casement::acl {

namespace fs = std::filesystem;

namespace {

using win32::from_wide;
using win32::UniqueHandle;

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

wchar_t ascii_lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + (L'a' - L'A')) : c; }

bool equal_ascii_nocase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

bool is_drive(std::wstring_view p) {
  return p.size() >= 2 && ascii_lower(p[0]) >= L'a' && ascii_lower(p[0]) <= L'z' && p[1] == L':';
}

std::unexpected<Error> refuse(std::wstring_view path, std::string_view why) {
  return fail("the path \"" + from_wide(path) + "\" " + std::string(why));
}

// A name Win32 maps to a device in every folder: the part before the first
// dot, spaces before that dot dropped, is the device's name. Windows counts
// the superscript digits 1 to 3 as digits here.
bool is_device_name(std::wstring_view name) {
  std::wstring_view stem = name.substr(0, name.find(L'.'));
  while (!stem.empty() && stem.back() == L' ') stem.remove_suffix(1);
  static constexpr std::array<std::wstring_view, 6> kNames = {L"con", L"prn", L"aux", L"nul", L"conin$", L"conout$"};
  for (auto device : kNames)
    if (equal_ascii_nocase(stem, device)) return true;
  if (stem.size() != 4 || !(equal_ascii_nocase(stem.substr(0, 3), L"com") || equal_ascii_nocase(stem.substr(0, 3), L"lpt")))
    return false;
  const wchar_t digit = stem[3];
  return (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
}

// Why Win32 would not take this component as written, if it would not.
std::optional<std::string_view> component_problem(std::wstring_view name) {
  if (name == L"." || name == L"..") return std::nullopt;
  for (wchar_t c : name) {
    if (c == L':') return "names an alternate data stream";
    if (c < 0x20 || std::wstring_view(L"<>\"|?*").find(c) != std::wstring_view::npos)
      return "holds a character that Windows reserves";
  }
  if (name.back() == L'.' || name.back() == L' ') return "has a name ending in a dot or a space, which Windows drops";
  if (is_device_name(name)) return "names a device";
  return std::nullopt;
}

// The path without a "\\?\" prefix, which only turns Win32's rewriting off:
// the plain form names the same file when it is already in normal form.
// The device and object namespaces name no file of a folder: refused.
Result<std::wstring> without_prefix(std::wstring_view path) {
  const bool device_form = path.size() >= 3 && is_separator(path[0]) && is_separator(path[1]) &&
                           (path[2] == L'?' || path[2] == L'.') && (path.size() == 3 || is_separator(path[3]));
  const bool object_form = path.size() >= 4 && is_separator(path[0]) && path[1] == L'?' && path[2] == L'?' &&
                           is_separator(path[3]);
  if (object_form) return refuse(path, "names the system's object namespace");
  if (!device_form) return std::wstring(path);
  if (!path.starts_with(L"\\\\?\\")) return refuse(path, "names a device");

  std::wstring_view rest = path.substr(4);
  std::wstring plain;
  std::wstring_view after_root;
  if (is_drive(rest) && rest.size() >= 3 && rest[2] == L'\\') {
    plain = std::wstring(rest);
    after_root = rest.substr(3);
  } else if (rest.size() >= 4 && equal_ascii_nocase(rest.substr(0, 4), L"UNC\\")) {
    plain = L"\\\\" + std::wstring(rest.substr(4));
    after_root = rest.substr(4);
  } else {
    return refuse(path, "names a device or a volume");
  }
  // Verbatim, "/" is no separator and "." and ".." are names: the plain form
  // would read them otherwise.
  if (after_root.find(L'/') != std::wstring_view::npos) return refuse(path, "holds a \"/\", which is no separator there");
  std::size_t start = 0;
  while (start <= after_root.size()) {
    std::size_t end = after_root.find(L'\\', start);
    if (end == std::wstring_view::npos) end = after_root.size();
    const auto name = after_root.substr(start, end - start);
    const bool last = end == after_root.size();
    if ((name.empty() && !last) || name == L"." || name == L"..")
      return refuse(path, "is verbatim and not in normal form");
    start = end + 1;
  }
  return plain;
}

Result<std::wstring> checked(std::wstring_view path) {
  std::size_t start = is_drive(path) ? 2 : 0;
  for (std::size_t i = start; i <= path.size(); ++i) {
    if (i < path.size() && !is_separator(path[i])) continue;
    if (i > start)
      if (auto problem = component_problem(path.substr(start, i - start))) return refuse(path, *problem);
    start = i + 1;
  }
  return std::wstring(path);
}

// Win32's own absolute form: the working folder (of the drive) joined, "."
// and ".." resolved lexically (before any link, as Windows does), separators
// folded.
Result<std::wstring> full_path(const std::wstring& path) {
  std::wstring out(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(out.size()), out.data(), nullptr);
    if (n == 0) return refuse(path, "cannot be made absolute");
    if (n < out.size()) {
      out.resize(n);
      return out;
    }
    out.resize(n);
  }
}

// The root ("C:\" or "\\server\share\") and the names after it.
struct SplitPath {
  std::wstring root;
  std::vector<std::wstring> names;
};

std::optional<SplitPath> split_full(const std::wstring& full) {
  SplitPath out;
  std::size_t pos = 0;
  if (is_drive(full) && full.size() >= 3 && full[2] == L'\\') {
    out.root = full.substr(0, 3);
    pos = 3;
  } else if (full.starts_with(L"\\\\")) {
    const std::size_t server_end = full.find(L'\\', 2);
    if (server_end == std::wstring::npos || server_end == 2) return std::nullopt;
    // "\\.\" and "\\?\" are namespaces, not servers.
    if (server_end == 3 && (full[2] == L'.' || full[2] == L'?')) return std::nullopt;
    std::size_t share_end = full.find(L'\\', server_end + 1);
    if (share_end == server_end + 1) return std::nullopt;
    if (share_end == std::wstring::npos) share_end = full.size();
    out.root = full.substr(0, share_end) + L"\\";
    pos = share_end + 1;
  } else {
    return std::nullopt;
  }
  while (pos < full.size()) {
    std::size_t end = full.find(L'\\', pos);
    if (end == std::wstring::npos) end = full.size();
    if (end > pos) out.names.push_back(full.substr(pos, end - pos));
    pos = end + 1;
  }
  return out;
}

std::wstring joined(const std::wstring& root, const std::vector<std::wstring>& names, std::size_t count) {
  std::wstring out = root;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += L'\\';
    out += names[i];
  }
  return out;
}

// The verbatim form, so that no length limit and no rewriting applies to a
// path already in normal form.
std::wstring verbatim(const std::wstring& full) {
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::wstring without_verbatim_prefix(std::wstring final) {
  if (final.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + final.substr(8);
  if (final.starts_with(L"\\\\?\\")) return final.substr(4);
  return final;
}

// The path of an open file as the file system names it: links and junctions
// followed, every name in its long form and its stored case.
Result<std::wstring> final_path(HANDLE file, const std::wstring& path) {
  std::wstring out(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetFinalPathNameByHandleW(file, out.data(), static_cast<DWORD>(out.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return refuse(path, "lies on a volume without a drive letter or share name");
    if (n < out.size()) {
      out.resize(n);
      return without_verbatim_prefix(std::move(out));
    }
    out.resize(n);
  }
}

bool is_not_found(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// Whether the folder holds no entry of that name at all. An entry that cannot
// be opened as "not found" is a link whose target is missing.
bool no_entry(const std::wstring& path) {
  WIN32_FIND_DATAW data;
  HANDLE found = FindFirstFileW(verbatim(path).c_str(), &data);
  if (found != INVALID_HANDLE_VALUE) {
    FindClose(found);
    return false;
  }
  return is_not_found(GetLastError());
}

}  // namespace

Result<fs::path> resolve_path(const fs::path& candidate) {
  const std::wstring& written = candidate.native();
  if (written.find(L'\0') != std::wstring::npos) return fail("the path holds a NUL byte");
  if (written.empty()) return fail("the path is empty");
  auto plain = without_prefix(written);
  if (!plain) return std::unexpected(plain.error());
  auto ok = checked(*plain);
  if (!ok) return std::unexpected(ok.error());
  auto full = full_path(*ok);
  if (!full) return std::unexpected(full.error());
  auto split = split_full(*full);
  if (!split) return refuse(written, "names neither a drive nor a share");

  // The longest leading part that exists is resolved by the file system; the
  // names below it do not exist yet and stand as written.
  std::size_t existing = split->names.size();
  std::wstring resolved = split->root;
  for (;;) {
    const std::wstring part = joined(split->root, split->names, existing);
    UniqueHandle file(CreateFileW(verbatim(part).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (file) {
      auto final = final_path(file.get(), written);
      if (!final) return std::unexpected(final.error());
      resolved = std::move(*final);
      break;
    }
    const DWORD error = GetLastError();
    // A root is no link: an absent drive or an unreachable share is taken
    // as written.
    if (existing == 0) break;
    if (error == ERROR_CANT_RESOLVE_FILENAME) return refuse(written, "has a loop of links");
    if (!is_not_found(error)) return refuse(written, "cannot be opened to resolve it: " + win32::system_error_text(error));
    if (!no_entry(part)) return refuse(written, "leads through a link whose target is missing");
    --existing;
  }
  for (std::size_t i = existing; i < split->names.size(); ++i) {
    if (!resolved.ends_with(L'\\')) resolved += L'\\';
    resolved += split->names[i];
  }
  return fs::path(resolved);
}

}  // namespace casement::acl
