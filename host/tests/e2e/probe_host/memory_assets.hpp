#pragma once

// An asset provider over files held in memory: the probe host's test
// interface, whose pages the host makes at start (with the hashes of their
// inline scripts).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "casement/assets.hpp"

namespace probe {

class MemoryAssets final : public casement::AssetProvider {
 public:
  struct File {
    std::string key;    // "/index.html"
    std::string bytes;  // the file as served
  };
  // `script_hashes`: the hash source of every script file; `page_hashes`:
  // those of each page's inline scripts, by page key.
  MemoryAssets(std::vector<File> files, std::vector<std::string> script_hashes,
               std::map<std::string, std::vector<std::string>> page_hashes);

  void setUp() override {}
  std::optional<std::vector<std::uint8_t>> lookupAsset(std::string_view key) const override;
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> listAssets() const override;
  std::vector<casement::CspHashSource> cspHashesFor(std::string_view page_key) const override;

 private:
  std::vector<File> files_;
  std::vector<std::string> script_hashes_;
  std::map<std::string, std::vector<std::string>, std::less<>> page_hashes_;
};

}  // namespace probe
