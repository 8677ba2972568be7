// The file commands on Linux. Every path is walked from the root one
// component at a time with O_NOFOLLOW, and the last step is an *at() call
// on the folder so opened: a link that appears anywhere in the path after
// the scope check stops the walk instead of leading elsewhere.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/posix/unique_fd.hpp"
#include "plugins/fs/file_system.hpp"
#include "plugins/fs/fs_texts.hpp"

namespace casement::plugins::fs::sys {

namespace {

using posix::UniqueFd;

std::unexpected<Error> swapped(const stdfs::path& path) {
  return path_error(ErrorCode::NotAllowed, kNotAllowedText, path, kLinkSwappedReason);
}

std::unexpected<Error> errno_error(int e, const stdfs::path& path) {
  switch (e) {
    case ENOENT:
      return path_error(ErrorCode::NotFound, kNotFoundText, path);
    case EACCES:
    case EPERM:
    case EROFS:
      return path_error(ErrorCode::NotAllowed, kNotAllowedText, path, std::strerror(e));
    case EEXIST:
      return path_error(ErrorCode::Failed, kAlreadyExistsText, path);
    case ENOTDIR:
      return path_error(ErrorCode::Failed, kNotADirectoryText, path);
    case EISDIR:
      return path_error(ErrorCode::Failed, kIsADirectoryText, path);
    case ENOTEMPTY:
      return path_error(ErrorCode::Failed, kNotEmptyText, path);
    case ENOSPC:
    case EDQUOT:
      return path_error(ErrorCode::Failed, kNoSpaceText, path);
    case ELOOP:
      return swapped(path);
    case ENAMETOOLONG:
      return path_error(ErrorCode::InvalidArgs, kNameTooLongText, path);
    default:
      return path_error(ErrorCode::Failed, std::strerror(e), path);
  }
}

bool is_link_at(int dir, const char* name) {
  struct stat st {};
  return fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// One step down from `dir` into the folder `name`, never through a link.
Result<UniqueFd> step(int dir, const std::string& name, const stdfs::path& shown, int flags = O_PATH) {
  int fd = openat(dir, name.c_str(), flags | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) return UniqueFd(fd);
  int e = errno;
  if ((e == ENOTDIR || e == ELOOP) && is_link_at(dir, name.c_str())) return swapped(shown);
  return errno_error(e, shown);
}

Result<UniqueFd> open_root() {
  int fd = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno_error(errno, "/");
  return UniqueFd(fd);
}

// The folder `dir`, opened component by component.
Result<UniqueFd> open_dir(const stdfs::path& dir, const stdfs::path& shown) {
  auto fd = open_root();
  if (!fd) return fd;
  for (const auto& part : dir.relative_path()) {
    if (part.empty() || part == ".") continue;
    auto next = step(fd->get(), part.string(), shown);
    if (!next) return next;
    *fd = std::move(*next);
  }
  return fd;
}

// The folder a path is in, opened, and the path's last name.
struct Place {
  UniqueFd dir;
  std::string name;
};

Result<Place> place_of(const stdfs::path& path) {
  stdfs::path name = path.filename();
  if (name.empty() || name == "." || name == "..")
    return path_error(ErrorCode::InvalidArgs, kNotAllowedText, path, "no file or folder name");
  auto dir = open_dir(path.parent_path(), path);
  if (!dir) return std::unexpected(dir.error());
  return Place{std::move(*dir), name.string()};
}

FileInfo::Kind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return FileInfo::Kind::File;
  if (S_ISDIR(mode)) return FileInfo::Kind::Directory;
  if (S_ISLNK(mode)) return FileInfo::Kind::Symlink;
  return FileInfo::Kind::Other;
}

std::int64_t millis(const timespec& t) { return std::int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000; }

FileInfo info_of(const struct stat& st) {
  FileInfo info;
  info.kind = kind_of(st.st_mode);
  info.size = static_cast<std::uint64_t>(st.st_size);
  info.mtime_ms = millis(st.st_mtim);
  info.atime_ms = millis(st.st_atim);
  info.readonly = (st.st_mode & 0222) == 0;
  info.mode = st.st_mode;
  return info;
}

// Opens the last name of a place without following it.
Result<UniqueFd> open_at(const Place& place, int flags, mode_t mode, const stdfs::path& shown) {
  int fd = openat(place.dir.get(), place.name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd >= 0) return UniqueFd(fd);
  int e = errno;
  if (e == ELOOP || ((e == ENOTDIR || e == ENXIO) && is_link_at(place.dir.get(), place.name.c_str())))
    return swapped(shown);
  return errno_error(e, shown);
}

Result<void> write_all(int fd, std::span<const std::uint8_t> bytes, const stdfs::path& shown) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno_error(errno, shown);
    }
    done += static_cast<std::size_t>(n);
  }
  return {};
}

class LinuxFile final : public OpenFile {
 public:
  LinuxFile(UniqueFd fd, stdfs::path path) : fd_(std::move(fd)), path_(std::move(path)) {}

  Result<Bytes> read(std::size_t length) override {
    Bytes out(length);
    std::size_t done = 0;
    while (done < length) {
      ssize_t n = ::read(fd_.get(), out.data() + done, length - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno_error(errno, path_);
      }
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    out.resize(done);
    return out;
  }

  Result<std::size_t> write(std::span<const std::uint8_t> bytes) override {
    if (auto ok = write_all(fd_.get(), bytes, path_); !ok) return std::unexpected(ok.error());
    return bytes.size();
  }

  Result<std::uint64_t> seek(std::int64_t offset, Whence whence) override {
    int w = whence == Whence::Start ? SEEK_SET : whence == Whence::Current ? SEEK_CUR : SEEK_END;
    off_t at = lseek(fd_.get(), static_cast<off_t>(offset), w);
    if (at < 0) return errno_error(errno, path_);
    return static_cast<std::uint64_t>(at);
  }

  Result<FileInfo> stat() override {
    struct stat st {};
    if (fstat(fd_.get(), &st) != 0) return errno_error(errno, path_);
    return info_of(st);
  }

  Result<void> truncate(std::uint64_t length) override {
    if (ftruncate(fd_.get(), static_cast<off_t>(length)) != 0) return errno_error(errno, path_);
    return {};
  }

 private:
  UniqueFd fd_;
  stdfs::path path_;
};

Result<void> remove_tree(int dir, const std::string& name, const stdfs::path& shown) {
  struct stat st {};
  if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno_error(errno, shown);
  if (S_ISDIR(st.st_mode)) {
    auto sub = step(dir, name, shown, O_RDONLY);
    if (!sub) return std::unexpected(sub.error());
    int sub_fd = sub->get();
    DIR* listing = fdopendir(sub_fd);
    if (!listing) return errno_error(errno, shown);
    (void)sub->release();  // the listing owns it now
    std::vector<std::string> names;
    while (dirent* e = readdir(listing)) {
      std::string_view n = e->d_name;
      if (n != "." && n != "..") names.emplace_back(n);
    }
    Result<void> result;
    for (const auto& n : names)
      if (result = remove_tree(dirfd(listing), n, shown / n); !result) break;
    closedir(listing);
    if (!result) return result;
    if (unlinkat(dir, name.c_str(), AT_REMOVEDIR) != 0) return errno_error(errno, shown);
    return {};
  }
  if (unlinkat(dir, name.c_str(), 0) != 0) return errno_error(errno, shown);
  return {};
}

// The first path below `name` that `below` refuses, walking without links.
Result<std::optional<stdfs::path>> refused_below(int dir, const std::string& name, const stdfs::path& shown,
                                                 const PathCheck& below) {
  struct stat st {};
  if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno_error(errno, shown);
  if (!S_ISDIR(st.st_mode)) return std::optional<stdfs::path>();
  auto sub = step(dir, name, shown, O_RDONLY);
  if (!sub) return std::unexpected(sub.error());
  DIR* listing = fdopendir(sub->get());
  if (!listing) return errno_error(errno, shown);
  (void)sub->release();
  Result<std::optional<stdfs::path>> found = std::optional<stdfs::path>();
  while (dirent* e = readdir(listing)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    stdfs::path child = shown / n;
    if (!below(child)) {
      found = child;
      break;
    }
    found = refused_below(dirfd(listing), std::string(n), child, below);
    if (!found || *found) break;
  }
  closedir(listing);
  return found;
}

Result<std::uint64_t> size_below(int dir, const std::string& name, const stdfs::path& shown) {
  struct stat st {};
  if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno_error(errno, shown);
  if (!S_ISDIR(st.st_mode)) return S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
  auto sub = step(dir, name, shown, O_RDONLY);
  if (!sub) return std::unexpected(sub.error());
  DIR* listing = fdopendir(sub->get());
  if (!listing) return errno_error(errno, shown);
  (void)sub->release();
  std::uint64_t total = 0;
  Result<std::uint64_t> part = 0;
  while (dirent* e = readdir(listing)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    part = size_below(dirfd(listing), std::string(n), shown / n);
    if (!part) break;
    total += *part;
  }
  closedir(listing);
  if (!part) return part;
  return total;
}

std::string temporary_name(const std::string& name) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(random()));
  // Room for the suffix within the system's 255 bytes of a name.
  return "." + name.substr(0, 200) + suffix + ".tmp";
}

// Writes a new file beside `path` through `fill`, flushes it and renames it
// over `path`; on any failure the temporary file goes and `path` is as it was.
Result<void> replace_with(const stdfs::path& path, const WriteMode& mode,
                          const std::function<Result<void>(int, const stdfs::path&)>& fill) {
  auto place = place_of(path);
  if (!place) return std::unexpected(place.error());
  const int dir = place->dir.get();
  struct stat old {};
  bool had = fstatat(dir, place->name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!had && errno != ENOENT) return errno_error(errno, path);
  if (had && S_ISLNK(old.st_mode)) return swapped(path);
  if (had && S_ISDIR(old.st_mode)) return errno_error(EISDIR, path);
  if (had && mode.create_new) return errno_error(EEXIST, path);
  if (!had && !mode.create) return errno_error(ENOENT, path);

  const std::string temp = temporary_name(place->name);
  const mode_t perms = had && !mode.mode ? (old.st_mode & 07777) : static_cast<mode_t>(mode.mode.value_or(0666));
  int raw = openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, perms);
  if (raw < 0) return errno_error(errno, path);
  UniqueFd out(raw);
  auto written = fill(out.get(), path);
  if (written && had && !mode.mode && fchmod(out.get(), perms) != 0) written = errno_error(errno, path);
  // The data and the size reach the disk before the rename makes them the file.
  if (written && fdatasync(out.get()) != 0) written = errno_error(errno, path);
  if (written && close(out.release()) != 0) written = errno_error(errno, path);
  if (written) {
    int moved = mode.create_new ? renameat2(dir, temp.c_str(), dir, place->name.c_str(), RENAME_NOREPLACE)
                                : renameat(dir, temp.c_str(), dir, place->name.c_str());
    if (moved != 0) written = errno_error(errno, path);
  }
  if (!written) {
    out.reset();
    unlinkat(dir, temp.c_str(), 0);
    return written;
  }
  // The rename lasts only once the folder is flushed too.
  if (auto folder = step(dir, ".", path, O_RDONLY)) fsync(folder->get());
  return {};
}

}  // namespace

Result<std::unique_ptr<OpenFile>> open_file(const stdfs::path& path, const OpenMode& mode) {
  auto place = place_of(path);
  if (!place) return std::unexpected(place.error());
  int flags = mode.write || mode.append ? (mode.read ? O_RDWR : O_WRONLY) : O_RDONLY;
  if (mode.append) flags |= O_APPEND;
  if (mode.truncate) flags |= O_TRUNC;
  if (mode.create) flags |= O_CREAT;
  if (mode.create_new) flags |= O_CREAT | O_EXCL;
  auto fd = open_at(*place, flags, static_cast<mode_t>(mode.mode), path);
  if (!fd) return std::unexpected(fd.error());
  return std::make_unique<LinuxFile>(std::move(*fd), path);
}

Result<FileInfo> stat(const stdfs::path& path, bool follow) {
  if (path == "/") {
    struct stat st {};
    if (::stat("/", &st) != 0) return errno_error(errno, path);
    return info_of(st);
  }
  auto place = place_of(path);
  if (!place) return std::unexpected(place.error());
  struct stat st {};
  if (fstatat(place->dir.get(), place->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno_error(errno, path);
  if (follow && S_ISLNK(st.st_mode)) return swapped(path);
  return info_of(st);
}

Result<bool> exists(const stdfs::path& path) {
  auto info = stat(path, false);
  if (info) return true;
  if (info.error().code == ErrorCode::NotFound) return false;
  // A folder on the way that is a file: the path cannot exist.
  if (info.error().message.starts_with(kNotADirectoryText)) return false;
  return std::unexpected(info.error());
}

Result<std::vector<DirEntry>> read_dir(const stdfs::path& path) {
  auto dir = open_dir(path.parent_path(), path);
  if (!dir) return std::unexpected(dir.error());
  Result<UniqueFd> opened = path.filename().empty() ? std::move(dir) : step(dir->get(), path.filename().string(), path, O_RDONLY);
  if (!opened) return std::unexpected(opened.error());
  DIR* listing = fdopendir(opened->get());
  if (!listing) return errno_error(errno, path);
  (void)opened->release();
  std::vector<DirEntry> entries;
  while (dirent* e = readdir(listing)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    struct stat st {};
    FileInfo::Kind kind = FileInfo::Kind::Other;
    if (fstatat(dirfd(listing), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) kind = kind_of(st.st_mode);
    entries.push_back({std::string(n), kind});
  }
  closedir(listing);
  return entries;
}

Result<void> make_dir(const stdfs::path& path, bool recursive, std::uint32_t mode) {
  if (!recursive) {
    auto place = place_of(path);
    if (!place) return std::unexpected(place.error());
    if (mkdirat(place->dir.get(), place->name.c_str(), static_cast<mode_t>(mode)) != 0) return errno_error(errno, path);
    return {};
  }
  auto fd = open_root();
  if (!fd) return std::unexpected(fd.error());
  for (const auto& part : path.relative_path()) {
    if (part.empty() || part == ".") continue;
    const std::string name = part.string();
    auto next = step(fd->get(), name, path);
    if (!next && next.error().code == ErrorCode::NotFound) {
      if (mkdirat(fd->get(), name.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST)
        return errno_error(errno, path);
      next = step(fd->get(), name, path);
    }
    if (!next) return std::unexpected(next.error());
    *fd = std::move(*next);
  }
  return {};
}

Result<void> remove(const stdfs::path& path, bool recursive, const PathCheck& below) {
  auto place = place_of(path);
  if (!place) return std::unexpected(place.error());
  if (recursive) {
    auto refused = refused_below(place->dir.get(), place->name, path, below);
    if (!refused) return std::unexpected(refused.error());
    if (*refused) return path_error(ErrorCode::NotAllowed, kNotAllowedText, **refused, kOutOfScopeReason);
    return remove_tree(place->dir.get(), place->name, path);
  }
  struct stat st {};
  if (fstatat(place->dir.get(), place->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno_error(errno, path);
  if (unlinkat(place->dir.get(), place->name.c_str(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) != 0)
    return errno_error(errno, path);
  return {};
}

Result<void> rename(const stdfs::path& from, const stdfs::path& to) {
  auto source = place_of(from);
  if (!source) return std::unexpected(source.error());
  auto target = place_of(to);
  if (!target) return std::unexpected(target.error());
  if (renameat(source->dir.get(), source->name.c_str(), target->dir.get(), target->name.c_str()) != 0)
    return errno_error(errno, from);
  return {};
}

Result<void> truncate(const stdfs::path& path, std::uint64_t length) {
  auto place = place_of(path);
  if (!place) return std::unexpected(place.error());
  auto fd = open_at(*place, O_WRONLY, 0, path);
  if (!fd) return std::unexpected(fd.error());
  if (ftruncate(fd->get(), static_cast<off_t>(length)) != 0) return errno_error(errno, path);
  return {};
}

Result<std::uint64_t> total_size(const stdfs::path& path) {
  auto place = place_of(path);
  if (!place) return std::unexpected(place.error());
  return size_below(place->dir.get(), place->name, path);
}

Result<Bytes> read_whole(const stdfs::path& path) {
  auto place = place_of(path);
  if (!place) return std::unexpected(place.error());
  auto fd = open_at(*place, O_RDONLY, 0, path);
  if (!fd) return std::unexpected(fd.error());
  struct stat st {};
  if (fstat(fd->get(), &st) != 0) return errno_error(errno, path);
  if (S_ISDIR(st.st_mode)) return errno_error(EISDIR, path);
  Bytes out;
  out.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t chunk[1 << 16];
  for (;;) {
    // Read straight into the buffer while the size holds; a file that grows
    // meanwhile is read to its end all the same.
    if (out.capacity() > out.size()) {
      std::size_t at = out.size();
      out.resize(out.capacity());
      ssize_t n = ::read(fd->get(), out.data() + at, out.size() - at);
      if (n < 0 && errno == EINTR) {
        out.resize(at);
        continue;
      }
      if (n < 0) return errno_error(errno, path);
      out.resize(at + static_cast<std::size_t>(n));
      if (n > 0) continue;
    }
    ssize_t n = ::read(fd->get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno_error(errno, path);
    if (n == 0) return out;
    out.insert(out.end(), chunk, chunk + n);
  }
}

Result<void> replace_file(const stdfs::path& path, std::span<const std::uint8_t> bytes, const WriteMode& mode) {
  return replace_with(path, mode, [&](int fd, const stdfs::path& shown) { return write_all(fd, bytes, shown); });
}

Result<void> append_file(const stdfs::path& path, std::span<const std::uint8_t> bytes, const WriteMode& mode) {
  auto place = place_of(path);
  if (!place) return std::unexpected(place.error());
  int flags = O_WRONLY | O_APPEND | (mode.create ? O_CREAT : 0) | (mode.create_new ? O_CREAT | O_EXCL : 0);
  auto fd = open_at(*place, flags, static_cast<mode_t>(mode.mode.value_or(0666)), path);
  if (!fd) return std::unexpected(fd.error());
  if (auto ok = write_all(fd->get(), bytes, path); !ok) return ok;
  if (fdatasync(fd->get()) != 0) return errno_error(errno, path);
  return {};
}

Result<void> copy_file(const stdfs::path& from, const stdfs::path& to) {
  auto source_place = place_of(from);
  if (!source_place) return std::unexpected(source_place.error());
  auto source = open_at(*source_place, O_RDONLY, 0, from);
  if (!source) return std::unexpected(source.error());
  struct stat st {};
  if (fstat(source->get(), &st) != 0) return errno_error(errno, from);
  if (S_ISDIR(st.st_mode)) return errno_error(EISDIR, from);
  WriteMode mode;
  mode.mode = st.st_mode & 07777;
  return replace_with(to, mode, [&](int out, const stdfs::path& shown) -> Result<void> {
    std::uint8_t chunk[1 << 16];
    for (;;) {
      ssize_t n = ::read(source->get(), chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno_error(errno, from);
      if (n == 0) return {};
      if (auto ok = write_all(out, {chunk, static_cast<std::size_t>(n)}, shown); !ok) return ok;
    }
  });
}

}  // namespace casement::plugins::fs::sys
