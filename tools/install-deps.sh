#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
# Idempotent: returns at once when everything is present.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ clang libclang-rt-14-dev clang-format
  g++-mingw-w64-x86-64 mingw-w64-tools binutils-mingw-w64-x86-64
  googletest libgtest-dev libbenchmark-dev
  # codecs and zlib, native and for mingw
  zlib1g-dev libjpeg62-turbo-dev libpng-dev libgif-dev libtiff-dev
  libz-mingw-w64-dev
  # shaping, ordering and subsetting the captions' fonts, and the fonts shipped
  pkg-config libharfbuzz-dev libfribidi-dev fonts-dejavu-core fonts-droid-fallback fonts-nanum
  fonts-symbola
  # the frames' captions: FreeType draws their glyphs; Liberation Sans has
  # Helvetica's widths for the captions the pages set in Helvetica
  libfreetype-dev fonts-liberation2
  # fetching and cross-building the codecs' Debian source packages for Windows
  dpkg-dev nasm bzip2 xz-utils
  # building openh264 and FFmpeg from their Debian source packages (both builds)
  make
  # running Windows programs
  wine wine64 xvfb xauth fonts-wine
  # independent checkers and picture writers
  imagemagick netpbm libtiff-tools libjpeg-turbo-progs qpdf poppler-utils
  libxml2-utils liblnk-utils img2pdf libimage-exiftool-perl python3 python3-pikepdf unzip file
  # the videos checked with ffprobe and ffmpeg, which also make the music fixtures
  ffmpeg
  # the web-page slideshow is played in a real browser; the PDF's pages are
  # played in the browsers' PDF viewers and in PDF viewers that honour /Dur
  chromium firefox-esr evince mupdf xdotool
  # the PDF's page turner is run against stand-ins of the viewers
  nodejs
  # printing through a real queue
  cups cups-client cups-bsd printer-driver-cups-pdf
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: run as root to install: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
