#!/usr/bin/env bash
# Fetches Debian's source packages of openh264 and FFmpeg with apt and builds
# the libraries the video export needs, for this machine or for 64-bit Windows.
#
#   tools/build-media-libs.sh OUT native|windows
#
# OUT/prefix receives include/, lib/ and (Windows) bin/ with the DLLs and
# share/licenses/ with each library's licence text. Native: static
# libopenh264.a, libavformat.a, libavcodec.a, libswresample.a and libavutil.a.
# Windows: openh264, avformat, avcodec, swresample and avutil as DLLs (shipped
# beside the programs with their licences), with their import libraries.
#
# FFmpeg is configured LGPL (no --enable-gpl, no --enable-nonfree), with
# nothing but what the video export reads and writes: H.264 through openh264
# and AAC encoders, the MP3, AAC, FLAC, Vorbis, Opus and PCM decoders, the
# MP3, AAC, MP4/M4A, FLAC, Ogg and WAV demuxers, the MP4 muxer, the file
# protocol and swresample; no programs, devices, filters, network or
# documentation, and nothing found on the machine by itself, so that both
# builds are configured alike.
#
# A stamp per part (openh264, FFmpeg) naming its source versions and the hash
# of its build steps makes a second run return at once; the deb-src entries
# are kept in OUT/apt as tools/build-windows-codecs.sh does.
set -euo pipefail

out=$(realpath -m "${1:?usage: build-media-libs.sh OUT native|windows}")
target=${2:?usage: build-media-libs.sh OUT native|windows}
here=$(cd "$(dirname "$0")" && pwd)
jobs=${PICTAVIA_JOBS:-2}
prefix=$out/prefix
aptdir=$out/apt
srcdir=$out/src
mingw=x86_64-w64-mingw32
case $target in
  native | windows) ;;
  *)
    echo "build-media-libs: the target is native or windows, not $target" >&2
    exit 2
    ;;
esac

# Source packages and the installed native packages whose versions they match:
# the tests' ffmpeg and ffprobe, and the openh264 the system has, if any.
declare -A native=([ffmpeg]=ffmpeg [openh264]=libopenh264-7)
openh264_sources=(openh264)
ffmpeg_sources=(ffmpeg)

version_of() {
  dpkg-query -W -f='${source:Version}' "${native[$1]}" 2>/dev/null || true
}

log() { echo "build-media-libs: $*" >&2; }

# shellcheck source=tools/debian-source-lib.sh
source "$here/debian-source-lib.sh"

# Runs a build step with its output in a log, shown only when it fails.
logged() {
  local logfile=$1
  shift
  "$@" >>"$logfile" 2>&1 || { tail -n 60 "$logfile" >&2; exit 1; }
}

copy_licence() {
  mkdir -p "$prefix/share/licenses/$1"
  cp "$2" "$prefix/share/licenses/$1/"
}

# --- openh264 -----------------------------------------------------------------

# Its own makefile, in a copy of the source. Windows: a DLL without the mingw
# runtime DLLs beside it, as the programs are linked.
build_openh264() {
  local src b=$out/build/openh264
  src=$(source_dir openh264)
  rm -rf "$b" "$b.log"
  mkdir -p "$out/build"
  cp -a "$src" "$b"
  local common=(-C "$b" -j "$jobs" ARCH=x86_64 PREFIX="$prefix" BUILDTYPE=Release)
  if [ "$target" = windows ]; then
    logged "$b.log" make "${common[@]}" OS=mingw_nt CC="$mingw-gcc-posix" CXX="$mingw-g++-posix" \
      AR="$mingw-ar" LDFLAGS="-static -static-libgcc -static-libstdc++" \
      STRIP="$mingw-strip" install-shared
  else
    logged "$b.log" make "${common[@]}" OS=linux install-static
  fi
  copy_licence openh264 "$src/LICENSE"
}

# --- FFmpeg -------------------------------------------------------------------

build_ffmpeg() {
  local src b=$out/build/ffmpeg
  src=$(source_dir ffmpeg)
  rm -rf "$b" "$b.log"
  mkdir -p "$b"
  local components=(
    --disable-everything --disable-autodetect --disable-programs --disable-doc
    --disable-network --disable-avdevice --disable-avfilter --disable-swscale
    --disable-postproc --disable-debug --enable-swresample --enable-libopenh264
    --enable-encoder=libopenh264,aac
    --enable-decoder=mp3,mp3float,aac,flac,vorbis,opus
    --enable-decoder=pcm_u8,pcm_s16le,pcm_s16be,pcm_s24le,pcm_s32le,pcm_f32le,pcm_f64le,pcm_alaw,pcm_mulaw
    --enable-demuxer=mp3,aac,mov,flac,ogg,wav
    --enable-muxer=mp4
    --enable-parser=mpegaudio,aac,flac,vorbis,opus
    --enable-protocol=file
  )
  local host=(--enable-static --disable-shared --enable-pic)
  if [ "$target" = windows ]; then
    host=(--enable-shared --disable-static --enable-cross-compile --target-os=mingw32
          --arch=x86_64 --cross-prefix="$mingw-" --cc="$mingw-gcc-posix"
          --cxx="$mingw-g++-posix" --extra-ldflags="-static-libgcc")
  fi
  # openh264 is found through its pkg-config file in the prefix, and only there.
  (cd "$b" && logged "$b.log" env PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH= \
    "$src/configure" --prefix="$prefix" --pkg-config=pkg-config "${host[@]}" "${components[@]}")
  if grep -q '^CONFIG_GPL=yes\|^CONFIG_NONFREE=yes' "$b/ffbuild/config.mak"; then
    log "FFmpeg came out configured with GPL or non-free parts"
    exit 1
  fi
  logged "$b.log" make -C "$b" -j "$jobs"
  logged "$b.log" make -C "$b" install
  copy_licence ffmpeg "$src/COPYING.LGPLv2.1"
  copy_licence ffmpeg "$src/LICENSE.md"
}

# Two configure runs (native-debug and native-release) may share one OUT.
exec 9>"$(mkdir -p "$out" && echo "$out/.lock")"
flock 9
# A prefix built for the other target is built again from scratch.
if [ "$(cat "$prefix/.target" 2>/dev/null)" != "$target" ]; then
  rm -rf "$prefix"
  mkdir -p "$prefix"
  echo "$target" >"$prefix/.target"
fi
build_part openh264 build_openh264
build_part ffmpeg build_ffmpeg
log "done: $prefix"
