#!/usr/bin/env bash
# Cross-builds the libraries of the Windows build that Debian does not ship
# for MinGW-w64 (the brotli decoder, libsodium) from Debian's own source
# packages, into a prefix under the build tree, once.
#   scripts/windows-deps.sh [PREFIX_ROOT]   (default build/windows-deps)
# The packages it needs come from scripts/install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(realpath -m "${1:-build/windows-deps}")
prefix=$root/prefix
src=$root/src
toolchain=$PWD/cmake/toolchains/mingw-w64.cmake
triple=x86_64-w64-mingw32

if [ -f "$prefix/.built" ]; then exit 0; fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi

# apt-get source needs a deb-src entry for the archive and suites that this
# machine already installs from.
has_sources() {
  grep -Eqs '^[[:space:]]*Types:.*deb-src' /etc/apt/sources.list.d/*.sources ||
    grep -Eqs '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list
}
if ! has_sources; then
  entries=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # Each deb822 stanza of binary packages gets its source twin.
    entries+=$(awk 'BEGIN { RS = ""; FS = "\n" }
      {
        types = ""; rest = ""
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^#/) continue
          if ($i ~ /^Types:/) types = $i; else rest = rest $i "\n"
        }
        if (types ~ /[[:space:]]deb([[:space:]]|$)/) printf "Types: deb-src\n%s\n", rest
      }' "$f")
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    entries+=$(sed -n 's/^[[:space:]]*deb[[:space:]]\+/deb-src /p' "$f")$'\n'
  done
  if [ -z "${entries//[[:space:]]/}" ]; then
    echo "windows-deps: no Debian archive found in the apt sources" >&2
    exit 1
  fi
  echo "windows-deps: adding source entries for the machine's own archive"
  if grep -q '^Types:' <<<"$entries"; then
    printf '%s\n' "$entries" | "${sudo[@]}" tee /etc/apt/sources.list.d/tessle-deb-src.sources >/dev/null
  else
    printf '%s\n' "$entries" | "${sudo[@]}" tee /etc/apt/sources.list.d/tessle-deb-src.list >/dev/null
  fi
  "${sudo[@]}" apt-get update -qq
fi

mkdir -p "$src" "$prefix"
cd "$src"
# The newest source first; when an archive lists a source that it cannot
# serve (a mirror without the security pool), each suite of the machine's
# sources is tried on its own.
fetch_source() {
  local package=$1 suite
  if apt-get source -qq "$package" >/dev/null 2>&1; then return 0; fi
  for suite in $(apt-get indextargets --format '$(RELEASE) $(CREATED_BY)' | sed -n 's/ Sources$//p' | sort -ru); do
    rm -rf "$package"_* "$package"-*/
    if apt-get source -qq "$package/$suite" >/dev/null 2>&1; then return 0; fi
  done
  echo "windows-deps: the source package $package cannot be fetched" >&2
  return 1
}
for package in brotli libsodium; do
  if ! compgen -G "$package-*/" >/dev/null; then fetch_source "$package"; fi
done
brotli_dir=$(compgen -G "brotli-*/" | head -n 1)
sodium_dir=$(compgen -G "libsodium-*/" | head -n 1)

jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))
log=$root/build.log
: >"$log"
# The builds' own chatter goes to the log, which is shown when a step fails.
quiet() {
  if ! "$@" >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "windows-deps: failed: $* (whole log: $log)" >&2
    exit 1
  fi
}

echo "windows-deps: brotli (${brotli_dir%/})"
quiet cmake -S "$brotli_dir" -B "$root/build-brotli" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBROTLI_DISABLE_TESTS=ON
quiet cmake --build "$root/build-brotli" -j "$jobs" --target brotlidec-static brotlicommon-static
mkdir -p "$prefix/lib" "$prefix/include"
cp "$root/build-brotli"/libbrotlidec-static.a "$root/build-brotli"/libbrotlicommon-static.a "$prefix/lib/"
cp -r "$brotli_dir/c/include/brotli" "$prefix/include/"

echo "windows-deps: libsodium (${sodium_dir%/})"
sodium_src=$src/${sodium_dir%/}
# A snapshot of the repository has no configure script yet.
if [ ! -x "$sodium_src/configure" ]; then (cd "$sodium_src" && quiet ./autogen.sh -s); fi
mkdir -p "$root/build-sodium"
cd "$root/build-sodium"
quiet "$sodium_src/configure" --host=$triple --disable-shared --enable-static --prefix="$prefix" \
  CC=$triple-gcc-posix AR=$triple-ar RANLIB=$triple-ranlib
quiet make -j "$jobs"
quiet make install
touch "$prefix/.built"
echo "windows-deps: done in $prefix"
