#pragma once

// Files and folders for the Windows tests, which run under Wine here. Wine 8
// answers CreateSymbolicLinkW with success and makes nothing, and refuses
// junctions; the links it does follow are those of the Unix file system
// beneath it. So a link is made through the system where it can, and
// otherwise as Wine keeps links, by the Unix `ln` (Wine starts Unix programs).

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

#include "test_support/wait.hpp"

namespace test_support {

// Wine's own conversions between its drives and Unix paths; absent on
// Windows itself.
inline char* wine_unix_name(const std::wstring& path) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  static const auto to_unix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  return to_unix ? to_unix(path.c_str()) : nullptr;
}

inline std::optional<std::string> unix_path(const std::wstring& path) {
  char* name = wine_unix_name(path);
  if (!name) return std::nullopt;
  std::string out(name);
  HeapFree(GetProcessHeap(), 0, name);
  return out;
}

// Whether the folder holds an entry of that name, even one the system cannot
// open (Wine shows a dangling link so).
inline bool has_entry(const std::wstring& path) {
  WIN32_FIND_DATAW data;
  HANDLE found = FindFirstFileW(path.c_str(), &data);
  if (found != INVALID_HANDLE_VALUE) FindClose(found);
  if (found != INVALID_HANDLE_VALUE) return true;
  const DWORD error = GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

// Wine splits the command line of a Unix program by the Windows rules.
inline std::string unix_argument(const std::string& s) { return " \"" + s + "\""; }

// Starts a Unix program under Wine and waits until `done` holds: Wine gives
// no handle of a Unix process to wait on.
template <class Done>
bool run_unix(const std::string& program, const std::string& arguments, Done&& done) {
  using ToDos = WCHAR*(CDECL*)(LPCSTR);
  static const auto to_dos = reinterpret_cast<ToDos>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
  WCHAR* dos = to_dos ? to_dos(program.c_str()) : nullptr;
  if (!dos) return false;
  std::wstring line = L"\"" + std::wstring(dos) + L"\"" + std::wstring(arguments.begin(), arguments.end());
  HeapFree(GetProcessHeap(), 0, dos);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  for (HANDLE h : {process.hThread, process.hProcess})
    if (h) CloseHandle(h);
  return wait_until(done, std::chrono::seconds(10));
}

// A symbolic link at `link` to `target` (relative to the link's folder, or
// absolute).
inline void make_symlink(const std::wstring& link, const std::wstring& target, bool directory) {
  DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE | (directory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
  if (CreateSymbolicLinkW(link.c_str(), target.c_str(), flags) && has_entry(link)) return;
  auto unix_link = unix_path(link);
  ASSERT_TRUE(unix_link) << "the system made no link and this is not Wine";
  std::string unix_target;
  if (std::filesystem::path(target).is_absolute()) {
    auto t = unix_path(target);
    ASSERT_TRUE(t);
    unix_target = *t;
  } else {
    for (wchar_t c : target) unix_target += c == L'\\' ? '/' : static_cast<char>(c);  // ASCII here
  }
  ASSERT_TRUE(run_unix("/bin/ln", " -s" + unix_argument(unix_target) + unix_argument(*unix_link),
                       [&] { return has_entry(link); }))
      << "no link made at " << *unix_link;
}

// A fresh folder (in the temporary folder, or in `parent`), removed with
// everything in it at the end; links are removed, never followed.
class Win32TempDir {
 public:
  explicit Win32TempDir(const std::filesystem::path& parent = std::filesystem::temp_directory_path()) {
    static std::atomic<unsigned> counter{0};
    path_ = parent / ("tessle-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~Win32TempDir() {
    const std::wstring folder = path_.native();
    if (auto unix = unix_path(folder);
        unix && run_unix("/bin/rm", " -rf" + unix_argument(*unix), [&] { return !has_entry(folder); }))
      return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  Win32TempDir(const Win32TempDir&) = delete;
  Win32TempDir& operator=(const Win32TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The process's working folder, changed for the life of the object.
class ScopedWorkingFolder {
 public:
  explicit ScopedWorkingFolder(const std::wstring& folder) {
    wchar_t old[MAX_PATH * 4];
    const DWORD n = GetCurrentDirectoryW(MAX_PATH * 4, old);
    old_.assign(old, n);
    SetCurrentDirectoryW(folder.c_str());
  }
  ~ScopedWorkingFolder() { SetCurrentDirectoryW(old_.c_str()); }
  ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
  ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

 private:
  std::wstring old_;
};

}  // namespace test_support
