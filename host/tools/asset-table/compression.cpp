#include "compression.hpp"

#include <brotli/encode.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <new>
#include <system_error>

namespace tessle::asset_table {

namespace fs = std::filesystem;

namespace {

// Bumped whenever the encoder settings change, so that old entries are not
// taken for new ones.
constexpr const char* kCacheVersion = "q11w24";

bool write_whole(const fs::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

ByteVector compress_brotli(std::span<const std::uint8_t> bytes) {
  std::size_t bound = BrotliEncoderMaxCompressedSize(bytes.size());
  if (bound == 0) bound = bytes.size() + 1024;
  ByteVector out(bound);
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_MAX_WINDOW_BITS, BROTLI_MODE_GENERIC, bytes.size(),
                             bytes.data(), &size, out.data()))
    throw std::bad_alloc();  // the bound is always enough: only memory can run out
  out.resize(size);
  return out;
}

CompressionCache::CompressionCache(fs::path folder) : folder_(std::move(folder)) {
  if (folder_.empty()) return;
  folder_ /= kCacheVersion;
  std::error_code ec;
  fs::create_directories(folder_, ec);
}

fs::path CompressionCache::entry_path(const std::string& content_hex) const { return folder_ / (content_hex + ".br"); }

std::optional<ByteVector> CompressionCache::load(const std::string& content_hex) const {
  if (folder_.empty()) return std::nullopt;
  auto bytes = read_file(entry_path(content_hex));
  if (!bytes) return std::nullopt;
  return std::move(*bytes);
}

void CompressionCache::store(const std::string& content_hex, std::span<const std::uint8_t> stored) const {
  if (folder_.empty()) return;
  // A unique temporary name per writer, then an atomic rename: a reader never
  // sees half a file, and a run that is stopped leaves no broken entry.
  static std::atomic<unsigned> counter{0};
  auto tmp = folder_ / (content_hex + ".tmp" + std::to_string(counter.fetch_add(1)));
  std::error_code ec;
  if (write_whole(tmp, stored)) fs::rename(tmp, entry_path(content_hex), ec);
  fs::remove(tmp, ec);
}

void CompressionCache::prune(const std::set<std::string>& used) const {
  if (folder_.empty()) return;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    auto stem = it->path().stem().string();
    if (it->path().extension() != ".br" || !used.contains(stem)) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

casement::Result<ByteVector> read_file(const fs::path& path) {
  std::FILE* file = std::fopen(path.string().c_str(), "rb");
  if (!file) return casement::fail("cannot open " + path.string());
  ByteVector bytes;
  std::error_code ec;
  auto expected = fs::file_size(path, ec);
  if (!ec) bytes.resize(expected);
  std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
  bytes.resize(got);
  // A file that grew since it was measured: read the rest as it comes.
  std::uint8_t buffer[1 << 14];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  bool failed = std::ferror(file);
  std::fclose(file);
  if (failed) return casement::fail("cannot read " + path.string());
  return bytes;
}

casement::Result<bool> write_if_changed(const fs::path& path, std::span<const std::uint8_t> bytes) {
  std::error_code ec;
  if (fs::exists(path, ec) && fs::file_size(path, ec) == bytes.size()) {
    auto old = read_file(path);
    if (old && std::equal(old->begin(), old->end(), bytes.begin(), bytes.end())) return false;
  }
  if (!write_whole(path, bytes)) return casement::fail("cannot write " + path.string());
  return true;
}

casement::Result<bool> write_if_changed(const fs::path& path, std::string_view text) {
  return write_if_changed(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace tessle::asset_table
