#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "casement/error.hpp"
#include "casement/json.hpp"
#include "generator.hpp"

namespace tessle::asset_table {

inline constexpr const char* kAssetBlobSymbol = "tessle_embedded_assets";
inline constexpr const char* kWindowIconSymbol = "tessle_window_icon_rgba";

// An assembler file that puts the bytes of `data_file` into read-only data
// under the C name `symbol`, for GCC on ELF and MinGW alike. The bytes never
// pass through the compiler as an array.
std::string incbin_assembly(std::string_view symbol, const std::filesystem::path& data_file);

// The C++ source with the two maps and the hash list; the stored bytes are
// referred to by offset into the blob of `symbol`.
std::string table_source(const GeneratedTable& table);

// The layout of both maps, for the `slot` subcommand and for people.
casement::Json table_layout(const GeneratedTable& table);

// The stored bytes of every asset, in slot order.
ByteVector asset_blob(const GeneratedTable& table);

struct WrittenFiles {
  std::size_t changed = 0;
};

// Writes embedded_assets.{bin,S,cpp} and table.json into `out`, each only
// when its content changes.
casement::Result<WrittenFiles> write_table(const GeneratedTable& table, const std::filesystem::path& out);

}  // namespace tessle::asset_table
