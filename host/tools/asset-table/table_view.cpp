#include "table_view.hpp"

namespace tessle::asset_table {

TableView::TableView(const GeneratedTable& t) {
  constexpr auto kScript = casement::CspHashSource::Kind::Script;
  for (const auto& a : t.assets) assets_.push_back({a.key, a.stored});
  for (const auto& h : t.script_hashes) scripts_.push_back({kScript, h});
  for (const auto& p : t.pages) {
    auto& list = page_lists_.emplace_back();
    for (const auto& h : p.sources) list.push_back({kScript, h});
  }
  for (std::size_t i = 0; i < t.pages.size(); ++i) pages_.push_back({t.pages[i].key, page_lists_[i]});
  table_ = {{t.assets_layout.hash_key, t.assets_layout.displacements, assets_},
            scripts_,
            {t.pages_layout.hash_key, t.pages_layout.displacements, pages_}};
}

}  // namespace tessle::asset_table
