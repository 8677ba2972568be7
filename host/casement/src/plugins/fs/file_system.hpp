#pragma once

// What the platform does for the file commands. Every path given here is
// absolute, with its symbolic links already resolved and checked against the
// scopes; the platform acts on it without following a link anywhere in it,
// so a link swapped in after the check is refused, never followed.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "casement/error.hpp"
#include "casement/ipc.hpp"

namespace casement::plugins::fs::sys {

namespace stdfs = std::filesystem;

struct FileInfo {
  enum class Kind { File, Directory, Symlink, Other } kind = Kind::Other;
  std::uint64_t size = 0;
  std::optional<std::int64_t> mtime_ms, atime_ms, birthtime_ms;  // since 1970
  bool readonly = false;
  std::uint32_t mode = 0;  // POSIX permission bits and type; 0 elsewhere
};

struct DirEntry {
  std::string name;
  FileInfo::Kind kind;
};

struct OpenMode {
  bool read = true;
  bool write = false;
  bool append = false;
  bool truncate = false;
  bool create = false;
  bool create_new = false;
  std::uint32_t mode = 0666;  // for a file made new, less the umask
};

enum class Whence { Start, Current, End };

// A file the page holds open.
class OpenFile {
 public:
  virtual ~OpenFile() = default;
  // Up to `length` bytes; none at the end.
  virtual Result<Bytes> read(std::size_t length) = 0;
  virtual Result<std::size_t> write(std::span<const std::uint8_t> bytes) = 0;
  virtual Result<std::uint64_t> seek(std::int64_t offset, Whence whence) = 0;
  virtual Result<FileInfo> stat() = 0;
  virtual Result<void> truncate(std::uint64_t length) = 0;
};

Result<std::unique_ptr<OpenFile>> open_file(const stdfs::path& path, const OpenMode& mode);

// `follow`: false reports a link itself (the page's lstat); true refuses a
// link, which a resolved path cannot hold unless one was swapped in.
Result<FileInfo> stat(const stdfs::path& path, bool follow);
Result<bool> exists(const stdfs::path& path);
Result<std::vector<DirEntry>> read_dir(const stdfs::path& path);
Result<void> make_dir(const stdfs::path& path, bool recursive, std::uint32_t mode);
// Whether a path below the one a command was checked for may be touched too.
using PathCheck = std::function<bool(const stdfs::path&)>;

// A link is removed itself, never what it points to. Recursive: everything
// below must pass `below` first, or nothing is removed.
Result<void> remove(const stdfs::path& path, bool recursive, const PathCheck& below);
Result<void> rename(const stdfs::path& from, const stdfs::path& to);
Result<void> truncate(const stdfs::path& path, std::uint64_t length);
// A file's size; a folder's is the sum of the files below it.
Result<std::uint64_t> total_size(const stdfs::path& path);
Result<Bytes> read_whole(const stdfs::path& path);

struct WriteMode {
  bool create = true;      // false: the file must exist
  bool create_new = false; // true: the file must not exist
  std::optional<std::uint32_t> mode;  // a new file's; absent: an old file keeps its own
};
// Replaces the file whole: a temporary file in the same folder, written and
// flushed, then renamed over it, so that a failure or an interruption leaves
// the old file as it was.
Result<void> replace_file(const stdfs::path& path, std::span<const std::uint8_t> bytes, const WriteMode& mode);
Result<void> append_file(const stdfs::path& path, std::span<const std::uint8_t> bytes, const WriteMode& mode);
Result<void> copy_file(const stdfs::path& from, const stdfs::path& to);

}  // namespace casement::plugins::fs::sys
