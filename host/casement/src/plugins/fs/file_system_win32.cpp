// The file commands on Windows. Every file is opened without following a
// final reparse point, and the path the system then reports for the handle
// must be the one that was checked: a link or junction swapped in anywhere
// along the path after the scope check is refused, never followed.
//
// Listing, making and removing folders, renaming and sizes are not written
// yet: they answer that they are not available rather than act unchecked.

#include <windows.h>

#include <random>

#include "casement/platform/win32/unique_handle.hpp"
#include "casement/platform/win32/wide.hpp"
#include "platform/win32/system_error.hpp"
#include "plugins/fs/file_system.hpp"
#include "plugins/fs/fs_texts.hpp"

namespace casement::plugins::fs::sys {

namespace {

using win32::UniqueHandle;

constexpr const char* kNotBuilt = "this file command is not available in the Windows build yet";
std::unexpected<Error> not_built() { return fail(ErrorCode::Unavailable, kNotBuilt); }

std::unexpected<Error> swapped(const stdfs::path& path) {
  return path_error(ErrorCode::NotAllowed, kNotAllowedText, path, kLinkSwappedReason);
}

std::unexpected<Error> system_error(DWORD e, const stdfs::path& path) {
  switch (e) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return path_error(ErrorCode::NotFound, kNotFoundText, path);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return path_error(ErrorCode::NotAllowed, kNotAllowedText, path, win32::system_error_text(e));
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return path_error(ErrorCode::Failed, kAlreadyExistsText, path);
    case ERROR_DIRECTORY:
      return path_error(ErrorCode::Failed, kNotADirectoryText, path);
    case ERROR_DIR_NOT_EMPTY:
      return path_error(ErrorCode::Failed, kNotEmptyText, path);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return path_error(ErrorCode::Failed, kNoSpaceText, path);
    case ERROR_FILENAME_EXCED_RANGE:
      return path_error(ErrorCode::InvalidArgs, kNameTooLongText, path);
    default:
      return path_error(ErrorCode::Failed, win32::system_error_text(e), path);
  }
}

std::unexpected<Error> is_a_directory(const stdfs::path& path) {
  return path_error(ErrorCode::Failed, kIsADirectoryText, path);
}

// "\\?\C:\x" and "C:\x" name the same file.
std::wstring without_long_prefix(std::wstring path) {
  if (path.starts_with(LR"(\\?\UNC\)")) return L"\\" + path.substr(7);
  if (path.starts_with(LR"(\\?\)")) return path.substr(4);
  return path;
}

bool same_path(std::wstring a, std::wstring b) {
  a = without_long_prefix(std::move(a));
  b = without_long_prefix(std::move(b));
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// Whether the handle is the file `path` names, reached without a link.
bool opened_as_named(HANDLE h, const stdfs::path& path) {
  std::wstring final(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetFinalPathNameByHandleW(h, final.data(), static_cast<DWORD>(final.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return false;
    if (n < final.size()) {
      final.resize(n);
      break;
    }
    final.resize(n);
  }
  return same_path(final, stdfs::path(path).make_preferred().wstring());
}

struct Opened {
  UniqueHandle handle;
  BY_HANDLE_FILE_INFORMATION info{};
  bool is_link() const { return info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT; }
  bool is_dir() const { return info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY; }
};

// Opens `path` itself (a folder too), never what a final reparse point leads
// to; `allow_link`: a link is answered as opened (lstat), else refused.
Result<Opened> open_checked(const stdfs::path& path, DWORD access, DWORD disposition, bool allow_link = false) {
  const std::wstring wide = stdfs::path(path).make_preferred().wstring();
  Opened out;
  out.handle.reset(CreateFileW(wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               disposition,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                               nullptr));
  if (!out.handle) return system_error(GetLastError(), path);
  if (!GetFileInformationByHandle(out.handle.get(), &out.info)) return system_error(GetLastError(), path);
  if (out.is_link() && !allow_link) return swapped(path);
  if (!opened_as_named(out.handle.get(), path)) return swapped(path);
  return out;
}

std::int64_t millis(const FILETIME& t) {
  const std::int64_t ticks = (std::int64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  return (ticks - 116444736000000000LL) / 10000;  // 100 ns since 1601
}

FileInfo info_of(const BY_HANDLE_FILE_INFORMATION& i) {
  FileInfo info;
  if (i.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
    info.kind = FileInfo::Kind::Symlink;
  else if (i.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
    info.kind = FileInfo::Kind::Directory;
  else
    info.kind = FileInfo::Kind::File;
  info.size = info.kind == FileInfo::Kind::File ? (std::uint64_t(i.nFileSizeHigh) << 32) | i.nFileSizeLow : 0;
  info.mtime_ms = millis(i.ftLastWriteTime);
  info.atime_ms = millis(i.ftLastAccessTime);
  info.birthtime_ms = millis(i.ftCreationTime);
  info.readonly = i.dwFileAttributes & FILE_ATTRIBUTE_READONLY;
  return info;
}

Result<void> write_all(HANDLE h, std::span<const std::uint8_t> bytes, const stdfs::path& shown) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 30));
    DWORD n = 0;
    if (!WriteFile(h, bytes.data() + done, chunk, &n, nullptr)) return system_error(GetLastError(), shown);
    done += n;
  }
  return {};
}

Result<Bytes> read_up_to(HANDLE h, std::size_t length, const stdfs::path& shown) {
  Bytes out(length);
  std::size_t done = 0;
  while (done < length) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(length - done, 1 << 30));
    DWORD n = 0;
    if (!ReadFile(h, out.data() + done, chunk, &n, nullptr)) return system_error(GetLastError(), shown);
    if (n == 0) break;
    done += n;
  }
  out.resize(done);
  return out;
}

class WindowsFile final : public OpenFile {
 public:
  WindowsFile(UniqueHandle h, stdfs::path path, bool append) : h_(std::move(h)), path_(std::move(path)), append_(append) {}

  Result<Bytes> read(std::size_t length) override { return read_up_to(h_.get(), length, path_); }

  Result<std::size_t> write(std::span<const std::uint8_t> bytes) override {
    if (append_) {
      LARGE_INTEGER zero{};
      if (!SetFilePointerEx(h_.get(), zero, nullptr, FILE_END)) return system_error(GetLastError(), path_);
    }
    if (auto ok = write_all(h_.get(), bytes, path_); !ok) return std::unexpected(ok.error());
    return bytes.size();
  }

  Result<std::uint64_t> seek(std::int64_t offset, Whence whence) override {
    LARGE_INTEGER by{}, at{};
    by.QuadPart = offset;
    DWORD w = whence == Whence::Start ? FILE_BEGIN : whence == Whence::Current ? FILE_CURRENT : FILE_END;
    if (!SetFilePointerEx(h_.get(), by, &at, w)) return system_error(GetLastError(), path_);
    return static_cast<std::uint64_t>(at.QuadPart);
  }

  Result<FileInfo> stat() override {
    BY_HANDLE_FILE_INFORMATION i{};
    if (!GetFileInformationByHandle(h_.get(), &i)) return system_error(GetLastError(), path_);
    return info_of(i);
  }

  Result<void> truncate(std::uint64_t length) override { return truncate_handle(h_.get(), length, path_); }

  static Result<void> truncate_handle(HANDLE h, std::uint64_t length, const stdfs::path& path) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
    if (!SetFileInformationByHandle(h, FileEndOfFileInfo, &end, sizeof end)) return system_error(GetLastError(), path);
    return {};
  }

 private:
  UniqueHandle h_;
  stdfs::path path_;
  bool append_;
};

stdfs::path temporary_beside(const stdfs::path& path) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(random()));
  std::wstring name = path.filename().wstring().substr(0, 200);
  return path.parent_path() / (L"." + name + win32::to_wide(suffix) + L".tmp");
}

// Writes a new file beside `path` through `fill`, flushes it and moves it
// over `path`; on any failure the temporary file goes and `path` is as it was.
Result<void> replace_with(const stdfs::path& path, const WriteMode& mode,
                          const std::function<Result<void>(HANDLE, const stdfs::path&)>& fill) {
  if (path.filename().empty())
    return path_error(ErrorCode::InvalidArgs, kNotAllowedText, path, "no file or folder name");
  auto old = open_checked(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, true);
  const bool had = old.has_value();
  if (!had && old.error().code != ErrorCode::NotFound) return std::unexpected(old.error());
  if (had && old->is_link()) return swapped(path);
  if (had && old->is_dir()) return is_a_directory(path);
  if (had && mode.create_new) return system_error(ERROR_FILE_EXISTS, path);
  if (!had && !mode.create) return std::unexpected(old.error());
  const DWORD attributes = had ? old->info.dwFileAttributes & FILE_ATTRIBUTE_READONLY : 0;
  if (had) old->handle.reset();

  const stdfs::path temp = temporary_beside(path);
  // Made new, so the check also proves that no link stands in the folders.
  auto out = open_checked(temp, GENERIC_WRITE | DELETE, CREATE_NEW);
  if (!out) return std::unexpected(out.error());
  auto written = fill(out->handle.get(), path);
  // The data reaches the disk before the move makes it the file.
  if (written && !FlushFileBuffers(out->handle.get())) written = system_error(GetLastError(), path);
  out->handle.reset();
  const std::wstring from = stdfs::path(temp).make_preferred().wstring();
  if (written) {
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (mode.create_new ? 0 : MOVEFILE_REPLACE_EXISTING);
    if (!MoveFileExW(from.c_str(), stdfs::path(path).make_preferred().wstring().c_str(), flags))
      written = system_error(GetLastError(), path);
  }
  if (!written) {
    DeleteFileW(from.c_str());
    return written;
  }
  if (attributes) SetFileAttributesW(stdfs::path(path).make_preferred().wstring().c_str(), attributes);
  return {};
}

}  // namespace

Result<std::unique_ptr<OpenFile>> open_file(const stdfs::path& path, const OpenMode& mode) {
  DWORD access = 0;
  if (mode.read) access |= GENERIC_READ;
  if (mode.write || mode.append) access |= GENERIC_WRITE;
  DWORD disposition = OPEN_EXISTING;
  if (mode.create_new)
    disposition = CREATE_NEW;
  else if (mode.create)
    disposition = mode.truncate ? CREATE_ALWAYS : OPEN_ALWAYS;
  else if (mode.truncate)
    disposition = TRUNCATE_EXISTING;
  auto opened = open_checked(path, access, disposition);
  if (!opened) return std::unexpected(opened.error());
  if (opened->is_dir()) return is_a_directory(path);
  return std::make_unique<WindowsFile>(std::move(opened->handle), path, mode.append);
}

Result<FileInfo> stat(const stdfs::path& path, bool follow) {
  auto opened = open_checked(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, !follow);
  if (!opened) return std::unexpected(opened.error());
  return info_of(opened->info);
}

Result<bool> exists(const stdfs::path& path) {
  auto info = stat(path, false);
  if (info) return true;
  if (info.error().code == ErrorCode::NotFound) return false;
  return std::unexpected(info.error());
}

Result<Bytes> read_whole(const stdfs::path& path) {
  auto opened = open_checked(path, GENERIC_READ, OPEN_EXISTING);
  if (!opened) return std::unexpected(opened.error());
  if (opened->is_dir()) return is_a_directory(path);
  // Reads on past the size it had, for a file that grows meanwhile.
  const std::size_t size = (std::size_t(opened->info.nFileSizeHigh) << 32) | opened->info.nFileSizeLow;
  auto out = read_up_to(opened->handle.get(), size, path);
  if (!out) return out;
  for (;;) {
    auto more = read_up_to(opened->handle.get(), 1 << 16, path);
    if (!more) return more;
    if (more->empty()) return out;
    out->insert(out->end(), more->begin(), more->end());
  }
}

Result<void> truncate(const stdfs::path& path, std::uint64_t length) {
  auto opened = open_checked(path, GENERIC_WRITE, OPEN_EXISTING);
  if (!opened) return std::unexpected(opened.error());
  if (opened->is_dir()) return is_a_directory(path);
  return WindowsFile::truncate_handle(opened->handle.get(), length, path);
}

Result<void> replace_file(const stdfs::path& path, std::span<const std::uint8_t> bytes, const WriteMode& mode) {
  return replace_with(path, mode, [&](HANDLE h, const stdfs::path& shown) { return write_all(h, bytes, shown); });
}

Result<void> append_file(const stdfs::path& path, std::span<const std::uint8_t> bytes, const WriteMode& mode) {
  const DWORD disposition = mode.create_new ? CREATE_NEW : mode.create ? OPEN_ALWAYS : OPEN_EXISTING;
  auto opened = open_checked(path, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, disposition);
  if (!opened) return std::unexpected(opened.error());
  if (opened->is_dir()) return is_a_directory(path);
  if (auto ok = write_all(opened->handle.get(), bytes, path); !ok) return ok;
  if (!FlushFileBuffers(opened->handle.get())) return system_error(GetLastError(), path);
  return {};
}

Result<void> copy_file(const stdfs::path& from, const stdfs::path& to) {
  auto source = open_checked(from, GENERIC_READ, OPEN_EXISTING);
  if (!source) return std::unexpected(source.error());
  if (source->is_dir()) return is_a_directory(from);
  return replace_with(to, WriteMode{}, [&](HANDLE out, const stdfs::path& shown) -> Result<void> {
    for (;;) {
      auto chunk = read_up_to(source->handle.get(), 1 << 16, from);
      if (!chunk) return std::unexpected(chunk.error());
      if (chunk->empty()) return {};
      if (auto ok = write_all(out, *chunk, shown); !ok) return ok;
    }
  });
}

Result<std::vector<DirEntry>> read_dir(const stdfs::path&) { return not_built(); }
Result<void> make_dir(const stdfs::path&, bool, std::uint32_t) { return not_built(); }
Result<void> remove(const stdfs::path&, bool, const PathCheck&) { return not_built(); }
Result<void> rename(const stdfs::path&, const stdfs::path&) { return not_built(); }
Result<std::uint64_t> total_size(const stdfs::path&) { return not_built(); }

}  // namespace casement::plugins::fs::sys
