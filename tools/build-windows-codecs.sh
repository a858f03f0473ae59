#!/usr/bin/env bash
# Fetches Debian's source packages of libjpeg-turbo, libpng1.6, giflib, tiff,
# harfbuzz, fribidi and freetype with apt and builds static x86-64 Windows libraries of them with
# mingw-w64.
#
#   tools/build-windows-codecs.sh OUT
#
# OUT/prefix receives include/ and lib/ (libjpeg.a, libpng16.a, libgif.a,
# libtiff.a, libharfbuzz.a with the subsetter in it, headers in
# include/harfbuzz, libfribidi.a with headers in include/fribidi, libfreetype.a
# with headers in include/freetype2; zlib is Debian's libz-mingw-w64-dev). A
# stamp per part (the codecs, HarfBuzz, FriBidi, FreeType) naming its source versions and the hash of its build steps
# makes a second run return at once and a change to one part rebuild only it.
#
# The deb-src entries are derived from the machine's own apt sources and kept,
# with their index files, in OUT/apt: the machine's apt configuration is left
# untouched. apt checks the indexes against the archive keys and the files
# against the indexes, as for any download; dpkg-source checks them again.
set -euo pipefail

out=$(realpath -m "${1:?usage: build-windows-codecs.sh OUT}")
here=$(cd "$(dirname "$0")" && pwd)
host=x86_64-w64-mingw32
jobs=${PICTAVIA_JOBS:-2}
prefix=$out/prefix
aptdir=$out/apt
srcdir=$out/src

# Source packages and the installed native packages whose versions they match,
# so that both builds decode and encode with the same code.
declare -A native=([libjpeg-turbo]=libjpeg62-turbo-dev [libpng1.6]=libpng-dev
                   [giflib]=libgif-dev [tiff]=libtiff-dev [harfbuzz]=libharfbuzz-dev
                   [fribidi]=libfribidi-dev [freetype]=libfreetype-dev)
codecs_sources=(libjpeg-turbo libpng1.6 giflib tiff)
harfbuzz_sources=(harfbuzz)
fribidi_sources=(fribidi)
freetype_sources=(freetype)

version_of() {
  dpkg-query -W -f='${source:Version}' "${native[$1]}" 2>/dev/null || true
}

log() { echo "build-windows-codecs: $*" >&2; }

# shellcheck source=tools/debian-source-lib.sh
source "$here/debian-source-lib.sh"

# --- the builds ---------------------------------------------------------------

cmake_cross() {
  local src=$1 build=$2
  shift 2
  rm -rf "$build"
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$here/../cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR= -DCMAKE_POSITION_INDEPENDENT_CODE=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix;/usr/$host" "$@" >"$build.log" 2>&1 ||
    { cat "$build.log" >&2; exit 1; }
}

build_targets() {
  local build=$1
  shift
  cmake --build "$build" -j "$jobs" --target "$@" >>"$build.log" 2>&1 ||
    { tail -n 40 "$build.log" >&2; exit 1; }
}

build_jpeg() {
  local src b=$out/build/jpeg
  src=$(source_dir libjpeg-turbo)
  cmake_cross "$src" "$b" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DWITH_SIMD=ON -DREQUIRE_SIMD=ON -DWITH_JPEG8=OFF -DCMAKE_ASM_NASM_COMPILER=nasm
  build_targets "$b" jpeg-static
  cp "$b/libjpeg.a" "$prefix/lib/"
  cp "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" "$b/jconfig.h" "$prefix/include/"
}

build_png() {
  local src b=$out/build/png
  src=$(source_dir libpng1.6)
  cmake_cross "$src" "$b" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF -DZLIB_LIBRARY="/usr/$host/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="/usr/$host/include"
  build_targets "$b" png_static
  cp "$b/libpng16.a" "$prefix/lib/"
  cp "$src/png.h" "$src/pngconf.h" "$b/pnglibconf.h" "$prefix/include/"
}

# giflib ships a plain makefile; its library is a handful of C files.
build_gif() {
  local src b=$out/build/gif f
  src=$(source_dir giflib)
  rm -rf "$b"
  mkdir -p "$b"
  for f in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
    "$host-gcc-posix" -O2 -std=gnu99 -c "$src/$f.c" -o "$b/$f.o"
  done
  "$host-ar" rcs "$b/libgif.a" "$b"/*.o
  cp "$b/libgif.a" "$prefix/lib/"
  cp "$src/gif_lib.h" "$prefix/include/"
}

# libtiff with the compressions pictures come in (none, CCITT, packbits, LZW,
# deflate, JPEG and old JPEG); no tools, tests, C++ stream or other codecs.
build_tiff() {
  local src b=$out/build/tiff
  src=$(source_dir tiff)
  cmake_cross "$src" "$b" -DBUILD_SHARED_LIBS=OFF -Dtiff-tools=OFF -Dtiff-tests=OFF \
    -Dtiff-contrib=OFF -Dtiff-docs=OFF -Dtiff-deprecated=OFF -Dcxx=OFF \
    -Dzlib=ON -Djpeg=ON -Dold-jpeg=ON -Djbig=OFF -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF \
    -Dlerc=OFF -Dlibdeflate=OFF -Djpeg12=OFF -Dpixarlog=ON \
    -DZLIB_LIBRARY="/usr/$host/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$host/include" \
    -DJPEG_LIBRARY="$prefix/lib/libjpeg.a" -DJPEG_INCLUDE_DIR="$prefix/include"
  build_targets "$b" tiff
  cp "$b/libtiff/libtiff.a" "$prefix/lib/"
  cp "$src/libtiff/tiffio.h" "$src/libtiff/tiff.h" "$src/libtiff/tiffvers.h" \
    "$b/libtiff/tiffconf.h" "$prefix/include/"
}

# HarfBuzz for the pages' caption fonts: its amalgamated source of the
# shaper, its own Unicode tables and the subsetter (harfbuzz-subset.cc holds
# all of harfbuzz.cc but the optional backends), without glib, ICU, FreeType,
# cairo or the Windows shapers, so that it shapes and subsets as the native
# build's libharfbuzz of the same version does.
build_harfbuzz() {
  local src b=$out/build/harfbuzz
  src=$(source_dir harfbuzz)
  rm -rf "$b" "$prefix/include/harfbuzz"
  mkdir -p "$b" "$prefix/include/harfbuzz"
  "$host-g++-posix" -O2 -std=c++11 -fno-exceptions -fno-rtti -fno-threadsafe-statics \
    -fvisibility-inlines-hidden -I"$src/src" -c "$src/src/harfbuzz-subset.cc" \
    -o "$b/harfbuzz.o" >"$b.log" 2>&1 || { cat "$b.log" >&2; exit 1; }
  "$host-ar" rcs "$b/libharfbuzz.a" "$b/harfbuzz.o"
  cp "$b/libharfbuzz.a" "$prefix/lib/"
  cp "$src"/src/hb.h "$src"/src/hb-[a-z]*.h "$prefix/include/harfbuzz/"
}

# FriBidi for the captions' bidirectional layout: its library's C files
# compiled as they are, with the Unicode tables its release ships; its
# configuration header filled from the template with the version meson.build
# names (its autotools would want to regenerate itself after Debian's patches).
build_fribidi() {
  local src b=$out/build/fribidi f version interface
  src=$(source_dir fribidi)
  rm -rf "$b" "$prefix/include/fribidi"
  mkdir -p "$b" "$prefix/include/fribidi"
  version=$(sed -n "s/^project('fribidi', 'c', version: '\([0-9.]*\)'.*/\1/p" "$src/meson.build")
  interface=$(sed -n 's/^interface_version = \([0-9]*\)$/\1/p' "$src/meson.build")
  [ -n "$version" ] && [ -n "$interface" ] || { log "no version in fribidi's meson files"; exit 1; }
  sed -e "s/@PACKAGE@/fribidi/; s/@PACKAGE_NAME@/GNU FriBidi/; s/@PACKAGE_BUGREPORT@//" \
    -e "s/@FRIBIDI_VERSION@/$version/; s/@FRIBIDI_MAJOR_VERSION@/${version%%.*}/" \
    -e "s/@FRIBIDI_MINOR_VERSION@/$(echo "$version" | cut -d. -f2)/" \
    -e "s/@FRIBIDI_MICRO_VERSION@/$(echo "$version" | cut -d. -f3)/" \
    -e "s/@FRIBIDI_INTERFACE_VERSION@/$interface/g; s/@SIZEOF_INT@/4/" \
    -e "s/@FRIBIDI_MSVC_BUILD_PLACEHOLDER@/#undef FRIBIDI_BUILT_WITH_MSVC/" \
    -e "s|@configure_input@|made by build-windows-codecs.sh|" \
    "$src/lib/fribidi-config.h.in" >"$b/fribidi-config.h"
  for f in "$src"/lib/*.c; do
    "$host-gcc-posix" -O2 -std=gnu99 -DFRIBIDI_STATIC -DHAVE_STDLIB_H=1 -DHAVE_STRING_H=1 \
      -DHAVE_STRINGIZE=1 -DSTDC_HEADERS=1 -I"$b" -I"$src/lib" -c "$f" \
      -o "$b/$(basename "$f" .c).o" >>"$b.log" 2>&1 || { cat "$b.log" >&2; exit 1; }
  done
  "$host-ar" rcs "$b/libfribidi.a" "$b"/*.o
  cp "$b/libfribidi.a" "$prefix/lib/"
  cp "$src"/lib/fribidi*.h "$b/fribidi-config.h" "$prefix/include/fribidi/"
}

# FreeType for the frames' caption glyphs: with Debian's mingw zlib (its own
# copy would clash with it in one program), without bzip2, PNG, Brotli and
# HarfBuzz, which the caption fonts (plain TrueType outlines) do not need.
build_freetype() {
  local src b=$out/build/freetype
  src=$(source_dir freetype)
  rm -rf "$prefix/include/freetype2"
  cmake_cross "$src" "$b" -DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DZLIB_LIBRARY="/usr/$host/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$host/include"
  build_targets "$b" freetype
  mkdir -p "$prefix/include/freetype2"
  cp -r "$src/include/ft2build.h" "$src/include/freetype" "$prefix/include/freetype2/"
  # The configuration as this build set it (the formats left out).
  cp "$b"/include/freetype/config/*.h "$prefix/include/freetype2/freetype/config/"
  cp "$b/libfreetype.a" "$prefix/lib/"
}

rm -f "$prefix/.stamp"  # the single stamp of earlier versions of this script
build_part codecs build_jpeg build_png build_gif build_tiff
build_part harfbuzz build_harfbuzz
build_part fribidi build_fribidi
build_part freetype build_freetype
log "done: $prefix"
