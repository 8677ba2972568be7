#pragma once

#include <vector>

#include "context/asset_table.hpp"
#include "generator.hpp"

namespace tessle::asset_table {

// The provider's record over a table generated in memory (in place of the
// executable's constants): for checking a generated table and for measuring
// lookups in one that is not embedded. Refers to `table`, which must outlive
// the view and stay unchanged.
class TableView {
 public:
  explicit TableView(const GeneratedTable& table);
  TableView(const TableView&) = delete;
  TableView& operator=(const TableView&) = delete;

  const context::AssetTable& table() const { return table_; }

 private:
  std::vector<context::PerfectHashEntry<context::StoredBytes>> assets_;
  std::vector<casement::CspHashSource> scripts_;
  std::vector<std::vector<casement::CspHashSource>> page_lists_;
  std::vector<context::PerfectHashEntry<context::CspHashList>> pages_;
  context::AssetTable table_;
};

}  // namespace tessle::asset_table
