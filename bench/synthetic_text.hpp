#pragma once

// Generated program text for the synthetic interface build: minified
// JavaScript as a bundler writes it, the TypeScript it came from, and the
// source maps between them. The point is realistic compressibility and
// compression cost, not meaning: identifiers, class lists and texts come from
// a small vocabulary, numbers and path data are random.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tessle::bench {

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : engine_(seed) {}
  std::uint64_t next() { return engine_(); }
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  bool chance(unsigned percent) { return below(100) < percent; }
  int between(int lo, int hi) { return lo + static_cast<int>(below(static_cast<std::size_t>(hi - lo + 1))); }
  template <class T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(N)];
  }

 private:
  std::mt19937_64 engine_;
};

// An eight-character content tag as the bundler puts between name and
// extension.
std::string content_tag(Rng& rng);
std::string pascal_name(Rng& rng, int words);
std::string camel_name(Rng& rng, int words);

// Minified module text of at least `size` bytes (without the final comment).
std::string minified_module(Rng& rng, std::size_t size);
// One icon component, minified, about 1 KB; `entry` is the chunk it imports.
std::string icon_module(Rng& rng, const std::string& entry_file);
// Style sheet text of at least `size` bytes.
std::string style_sheet(Rng& rng, std::size_t size);

// A version-3 source map for a chunk of `chunk_size` bytes that carries the
// full text of its sources, about `content_size` bytes of TypeScript.
std::string source_map(Rng& rng, const std::string& file, std::size_t chunk_size, std::size_t content_size);

}  // namespace tessle::bench
