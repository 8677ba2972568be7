#include "synthetic_build.hpp"

#include <fstream>
#include <set>

#include "synthetic_text.hpp"

namespace tessle::bench {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

namespace {

// The shape of the real build: unpacked sizes of the telling files, the
// rest spread so that the kinds add up to about the real totals (scripts
// 8.3 MB, maps 24.4 MB, everything 34.4 MB).
constexpr std::size_t kEntryChunk = 2'162'940;
constexpr std::size_t kPdfWorker = 1'046'214;
constexpr std::size_t kIconChunks = 1'473;
constexpr std::size_t kOtherChunkSizes[26] = {
    720'000, 630'000, 545'000, 475'000, 405'000, 350'000, 300'000, 255'000, 220'000, 185'000, 162'000, 139'000, 116'000,
    99'000,  81'000,  70'000,  58'000,  49'000,  41'000,  32'000,  26'000,  20'000,  14'000,  9'000,   6'000,   3'000};
// Source text that a map carries, per byte of its chunk. The entry chunk is
// mostly libraries, shipped close to the size they are bundled at; the
// interface's own chunks come from TypeScript several times their size.
// Together with the mappings this gives the real build's 24.4 MB of maps,
// the largest (the entry chunk's) about 3.5 MB.
constexpr double kEntrySourcePerChunkByte = 1.0;
constexpr double kSourcePerChunkByte = 2.85;
constexpr std::size_t kIconSourceText = 1'500;

class Writer {
 public:
  explicit Writer(fs::path root) : root_(std::move(root)) {}

  void write(const std::string& key, const std::string& bytes) {
    auto path = root_ / key.substr(1);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ++build_.files;
    build_.bytes += bytes.size();
  }

  // A chunk, its final comment line and its map beside it.
  void chunk(Rng& rng, const std::string& key, std::string text, std::size_t source_text) {
    auto file = key.substr(key.rfind('/') + 1);
    text += "//# sourceMappingURL=" + file + ".map\n";
    write(key + ".map", source_map(rng, file, text.size(), source_text));
    write(key, text);
  }

  SyntheticBuild& build() { return build_; }

 private:
  fs::path root_;
  SyntheticBuild build_;
};

// Bytes that do not compress (sounds and images), behind their format's
// signature.
std::string opaque(Rng& rng, std::string_view signature, std::size_t size) {
  std::string out(signature);
  while (out.size() < size) out += static_cast<char>(rng.next());
  return out;
}

std::string page(const std::string& entry, const std::string& vendor, const std::string& sheet,
                 const std::string& favicon, const std::string& touch, const std::string& manifest) {
  std::string out = "<!doctype html>\n<html lang=\"en\">\n  <head>\n    <meta charset=\"UTF-8\" />\n";
  out += "    <link rel=\"icon\" type=\"image/x-icon\" href=\"" + favicon + "\" />\n";
  out += "    <link rel=\"apple-touch-icon\" href=\"" + touch + "\" />\n";
  out += "    <link rel=\"manifest\" href=\"" + manifest + "\" />\n";
  out += "    <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\" />\n";
  out += "    <meta name=\"description\" content=\"Tessle Chat\" />\n";
  out += "    <title>Tessle Chat</title>\n";
  out += "    <script type=\"module\" crossorigin src=\"" + entry + "\"></script>\n";
  out += "    <link rel=\"modulepreload\" crossorigin href=\"" + vendor + "\">\n";
  out += "    <link rel=\"stylesheet\" crossorigin href=\"" + sheet + "\">\n";
  out += "  </head>\n  <body>\n    <div id=\"root\"></div>\n  </body>\n</html>\n";
  return out;
}

}  // namespace

casement::Result<SyntheticBuild> write_synthetic_build(const fs::path& folder, std::uint64_t seed) {
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder, ec);
  if (ec) return casement::fail("cannot create " + folder.string() + ": " + ec.message());

  Rng rng(seed);
  Writer out(folder);
  auto asset = [&](const std::string& name, const std::string& extension) {
    return "/assets/" + name + "-" + content_tag(rng) + extension;
  };

  std::string entry = asset("index", ".js");
  std::string sheet = asset("index", ".css");
  std::string favicon = asset("favicon", ".ico");
  std::string touch = asset("apple-touch-icon", ".png");
  std::string manifest = asset("manifest", ".webmanifest");
  std::string entry_file = entry.substr(entry.rfind('/') + 1);

  out.chunk(rng, entry, minified_module(rng, kEntryChunk - 64),
            static_cast<std::size_t>(kEntryChunk * kEntrySourcePerChunkByte));
  std::string vendor;
  for (std::size_t i = 0; i < std::size(kOtherChunkSizes); ++i) {
    std::string key = asset(i == 0 ? "vendor" : i == 1 ? "worker" : pascal_name(rng, 2), ".js");
    if (i == 0) vendor = key;
    out.chunk(rng, key, minified_module(rng, kOtherChunkSizes[i]),
              static_cast<std::size_t>(kOtherChunkSizes[i] * kSourcePerChunkByte));
  }
  std::set<std::string> icon_names;
  while (icon_names.size() < kIconChunks)
    icon_names.insert("Icon" + pascal_name(rng, 2) + std::to_string(rng.below(10)));
  bool first_icon = true;
  for (const auto& name : icon_names) {
    std::string key = asset(name, ".js");
    if (first_icon) out.build().small_chunk_key = key;
    first_icon = false;
    out.chunk(rng, key, icon_module(rng, entry_file), kIconSourceText);
  }

  out.write(asset("pdf.worker.min", ".mjs"), minified_module(rng, kPdfWorker - 40));
  out.write(sheet, style_sheet(rng, 96'000));
  for (int i = 0; i < 8; ++i) out.write(asset(pascal_name(rng, 1), ".css"), style_sheet(rng, 2'000 + rng.below(6'000)));
  out.write("/audio/new-incoming-call-ringtone.mp3", opaque(rng, "ID3\x04"sv, 200'000));
  out.write("/audio/outgoing-call.mp3", opaque(rng, "ID3\x04"sv, 60'000));
  out.write(asset("banner-login", ".webp"), opaque(rng, "RIFF\x10\0\0\0WEBPVP8 "sv, 62'000));
  out.write(asset("banner-empty", ".webp"), opaque(rng, "RIFF\x10\0\0\0WEBPVP8 "sv, 41'000));
  out.write(touch, opaque(rng, "\x89PNG\r\n\x1a\n"sv, 9'800));
  out.write(favicon, opaque(rng, "\0\0\1\0"sv, 15'000));
  out.write(asset("map", ".svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\">" + style_sheet(rng, 30'000) + "</svg>\n");
  std::string manifest_text = "{\"name\":\"Tessle Chat\",\"short_name\":\"Tessle\",\"start_url\":\"/\",";
  manifest_text += "\"display\":\"standalone\",\"icons\":[{\"src\":\"" + touch + "\",\"sizes\":\"180x180\"}]}\n";
  out.write(manifest, manifest_text);
  out.write("/index.html", page(entry, vendor, sheet, favicon, touch, manifest));

  out.build().entry_chunk_key = entry;
  return out.build();
}

}  // namespace tessle::bench
