#!/usr/bin/env bash
# Makes the editor tests' pictures with ImageMagick. Runs on the build host,
# before the Windows test programs run under Wine.
#   make_pictures.sh OUTPUT_DIR
set -euo pipefail

out=$1
IM=/usr/bin/convert  # ImageMagick itself, whatever else is on PATH
rm -rf "$out.tmp"
mkdir -p "$out.tmp"
cd "$out.tmp"

# Solid pictures of known sizes and colours (24 bits per pixel).
$IM -size 200x100 xc:'#FF0000' -type TrueColor BMP3:wide.bmp
$IM -size 100x200 xc:'#00FF00' -type TrueColor BMP3:tall.bmp
$IM -size 40x30 xc:'#0000FF' -type TrueColor BMP3:small.bmp
$IM -size 60x60 xc:'#808080' -type TrueColor BMP3:square.bmp
# Red left, blue right: a turn shows where each half went.
$IM -size 100x100 xc:'#FF0000' -size 100x100 xc:'#0000FF' +append -type TrueColor BMP3:halves.bmp
# The same as a JPEG, the edge on a block boundary so that both halves stay clean.
$IM -size 96x96 xc:'#FF0000' -size 96x96 xc:'#0000FF' +append -quality 95 halves.jpg
# Two hundred times wider than high: its thumbnail keeps a height of 1.
$IM -size 1000x5 xc:'#FFFF00' -type TrueColor BMP3:strip.bmp
# A photo-like JPEG.
$IM -size 320x240 gradient:white-navy -quality 90 photo.jpg
$IM -size 2000x1500 gradient:red-blue -quality 85 big.jpg
# A large photo: its export takes long enough to be watched and stopped.
$IM -size 3000x2000 gradient:navy-gold -quality 90 large.jpg
# A camera-like photo: detail and grain.
$IM -seed 1 -size 300x225 plasma:fractal -resize '2400x1800!' -attenuate 0.3 +noise Gaussian -quality 88 camera.jpg
# Noise that JPEG cannot shrink: nine of them make a show of about 21 MB.
$IM -seed 7 -size 2400x1800 xc:gray +noise Random -quality 75 noise.jpg
# Not a picture at all.
printf 'this is no picture\n' >broken.jpg

cd ..
rm -rf "$out"
mv "$out.tmp" "$out"
