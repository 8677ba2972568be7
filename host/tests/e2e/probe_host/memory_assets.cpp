#include "memory_assets.hpp"

namespace probe {

MemoryAssets::MemoryAssets(std::vector<File> files, std::vector<std::string> script_hashes,
                           std::map<std::string, std::vector<std::string>> page_hashes)
    : files_(std::move(files)), script_hashes_(std::move(script_hashes)) {
  for (auto& [key, hashes] : page_hashes) page_hashes_.emplace(key, std::move(hashes));
}

std::optional<std::vector<std::uint8_t>> MemoryAssets::lookupAsset(std::string_view key) const {
  for (const auto& f : files_)
    if (f.key == key) return std::vector<std::uint8_t>(f.bytes.begin(), f.bytes.end());
  return std::nullopt;
}

std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> MemoryAssets::listAssets() const {
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> out;
  for (const auto& f : files_)
    out.emplace_back(f.key, std::span(reinterpret_cast<const std::uint8_t*>(f.bytes.data()), f.bytes.size()));
  return out;
}

std::vector<casement::CspHashSource> MemoryAssets::cspHashesFor(std::string_view page_key) const {
  std::vector<casement::CspHashSource> out;
  for (const auto& h : script_hashes_) out.push_back({casement::CspHashSource::Kind::Script, h});
  if (auto it = page_hashes_.find(page_key); it != page_hashes_.end())
    for (const auto& h : it->second) out.push_back({casement::CspHashSource::Kind::Script, h});
  return out;
}

}  // namespace probe
