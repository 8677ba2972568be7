// asset-table: embeds the interface build. Run by the build on the front-end
// folder; the other subcommands show how keys hash and where they land.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "emit.hpp"
#include "generator.hpp"
#include "window_icon_image.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tessle;

constexpr const char* kUsage = R"(usage:
  asset-table build --dist DIR --out DIR [--cache DIR] [--jobs N]
      Compresses every file under DIR (brotli, highest quality) and writes the
      perfect-hash tables, the script hashes and the page hashes into --out:
      embedded_assets.bin (the stored bytes), embedded_assets.S (puts them into
      read-only data), embedded_assets.cpp (the tables) and table.json (the
      layout). Files already compressed in --cache are taken from there.
  asset-table hash --hash-key 0xHEX KEY
      Prints g, f1 and f2 of KEY under that hash key, in decimal.
  asset-table slot --table table.json [--map assets|pageHashes] KEY
      Prints the displacement index and the slot of KEY in a built table.
  asset-table window-icon --ico FILE --out DIR
      Unpacks the 256 x 256 image of the icon file to RGBA into
      DIR/window_icon.rgba and writes DIR/window_icon.S.
)";

struct Args {
  std::map<std::string, std::string> options;
  std::vector<std::string> positional;
};

// "--name value" pairs and positional words; false on a dangling option.
bool parse(int argc, char** argv, int from, Args& args) {
  for (int i = from; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--", 0) == 0) {
      if (i + 1 >= argc) return false;
      args.options[a.substr(2)] = argv[++i];
    } else {
      args.positional.push_back(a);
    }
  }
  return true;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "asset-table: %s\n", message.c_str());
  return 1;
}

int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

int build(const Args& args) {
  if (!args.options.contains("dist") || !args.options.contains("out")) return usage();
  asset_table::GeneratorOptions options;
  options.dist = args.options.at("dist");
  if (args.options.contains("cache")) options.cache = args.options.at("cache");
  if (args.options.contains("jobs")) options.jobs = static_cast<unsigned>(std::stoul(args.options.at("jobs")));

  auto start = std::chrono::steady_clock::now();
  auto table = asset_table::generate_table(options);
  if (!table) return fail(table.error().message);
  auto written = asset_table::write_table(*table, args.options.at("out"));
  if (!written) return fail(written.error().message);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();

  std::size_t stored = 0, unpacked = 0;
  for (const auto& a : table->assets) {
    stored += a.stored.size();
    unpacked += a.unpacked_size;
  }
  std::printf(
      "asset-table: %zu assets (%zu compressed now), %zu stored bytes of %zu, %zu script hashes, %zu pages, "
      "%zu files changed, %lld ms\n",
      table->assets.size(), table->compressed_now, stored, unpacked, table->script_hashes.size(), table->pages.size(),
      written->changed, static_cast<long long>(ms));
  return 0;
}

int hash(const Args& args) {
  if (!args.options.contains("hash-key") || args.positional.size() != 1) return usage();
  std::uint64_t hash_key = std::stoull(args.options.at("hash-key"), nullptr, 0);
  auto h = context::key_hashes(args.positional[0], hash_key);
  std::printf("g %u\nf1 %u\nf2 %u\n", h.g, h.f1, h.f2);
  return 0;
}

int slot(const Args& args) {
  if (!args.options.contains("table") || args.positional.size() != 1) return usage();
  std::string map = args.options.contains("map") ? args.options.at("map") : "assets";
  auto text = asset_table::read_file(args.options.at("table"));
  if (!text) return fail(text.error().message);
  auto layout = casement::Json::parse(text->begin(), text->end(), nullptr, false);
  if (layout.is_discarded() || !layout.contains(map)) return fail("no map " + map + " in the table");
  const auto& m = layout[map];
  std::uint64_t hash_key = std::stoull(m["hashKey"].get<std::string>(), nullptr, 0);
  const auto& pairs = m["displacements"];
  const auto& keys = m["keys"];
  if (pairs.empty() || keys.empty()) return fail("the map " + map + " is empty");

  const std::string& key = args.positional[0];
  auto h = context::key_hashes(key, hash_key);
  std::size_t index = context::displacement_index(h, pairs.size());
  context::Displacement d{pairs[index][0].get<std::uint32_t>(), pairs[index][1].get<std::uint32_t>()};
  std::size_t s = context::displaced_slot(h, d, keys.size());
  auto held = keys[s].get<std::string>();
  std::printf("displacement index %zu of %zu: (%u, %u)\nslot %zu of %zu: %s\n", index, pairs.size(), d.d1, d.d2, s,
              keys.size(), held.c_str());
  if (held != key) {
    std::printf("%s is not in the table\n", key.c_str());
    return 1;
  }
  return 0;
}

int window_icon(const Args& args) {
  if (!args.options.contains("ico") || !args.options.contains("out")) return usage();
  auto ico = asset_table::read_file(args.options.at("ico"));
  if (!ico) return fail(ico.error().message);
  auto png = asset_table::ico_large_image(*ico);
  if (!png) return fail(png.error().message);
  auto image = asset_table::decode_png(*png);
  if (!image) return fail(image.error().message);
  if (image->width != 256 || image->height != 256) return fail("the large icon image is not 256 x 256");

  fs::path out = args.options.at("out");
  std::error_code ec;
  fs::create_directories(out, ec);
  auto rgba_path = fs::absolute(out / "window_icon.rgba");
  auto r = asset_table::write_if_changed(rgba_path, image->rgba);
  if (!r) return fail(r.error().message);
  auto s = asset_table::write_if_changed(out / "window_icon.S",
                                         asset_table::incbin_assembly(asset_table::kWindowIconSymbol, rgba_path));
  if (!s) return fail(s.error().message);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string command = argv[1];
  Args args;
  if (!parse(argc, argv, 2, args)) return usage();
  try {
    if (command == "build") return build(args);
    if (command == "hash") return hash(args);
    if (command == "slot") return slot(args);
    if (command == "window-icon") return window_icon(args);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  return usage();
}
