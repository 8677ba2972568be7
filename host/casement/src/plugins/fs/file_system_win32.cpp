// Stand-in until the Windows file system piece is written: every call is
// refused as unavailable, never answered as if it had been done.
#include "plugins/fs/file_system.hpp"

namespace casement::plugins::fs::sys {

namespace {
constexpr const char* kNotBuilt = "the file commands are not available in the Windows build yet";
std::unexpected<Error> not_built() { return fail(ErrorCode::Unavailable, kNotBuilt); }
}  // namespace

Result<std::unique_ptr<OpenFile>> open_file(const stdfs::path&, const OpenMode&) { return not_built(); }
Result<FileInfo> stat(const stdfs::path&, bool) { return not_built(); }
Result<bool> exists(const stdfs::path&) { return not_built(); }
Result<std::vector<DirEntry>> read_dir(const stdfs::path&) { return not_built(); }
Result<void> make_dir(const stdfs::path&, bool, std::uint32_t) { return not_built(); }
Result<void> remove(const stdfs::path&, bool, const PathCheck&) { return not_built(); }
Result<void> rename(const stdfs::path&, const stdfs::path&) { return not_built(); }
Result<void> truncate(const stdfs::path&, std::uint64_t) { return not_built(); }
Result<std::uint64_t> total_size(const stdfs::path&) { return not_built(); }
Result<Bytes> read_whole(const stdfs::path&) { return not_built(); }
Result<void> replace_file(const stdfs::path&, std::span<const std::uint8_t>, const WriteMode&) {
  return not_built();
}
Result<void> append_file(const stdfs::path&, std::span<const std::uint8_t>, const WriteMode&) {
  return not_built();
}
Result<void> copy_file(const stdfs::path&, const stdfs::path&) { return not_built(); }

}  // namespace casement::plugins::fs::sys
