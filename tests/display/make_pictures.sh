#!/usr/bin/env bash
# Makes the pictures for the viewer and printing tests with ImageMagick.
#   make_pictures.sh OUTPUT_DIR
set -euo pipefail
out=$1
IM=/usr/bin/convert
rm -rf "$out.tmp"
mkdir -p "$out.tmp"
cd "$out.tmp"
# A different colour in every pixel of a 64 x 48 block, repeated: columns and
# rows can be told apart wherever the viewer shows it.
$IM -size 640x480 xc:black -channel R -fx '(i%64)*4/255' -channel G -fx '(j%48)*5/255' \
  -channel B -fx '((floor(i/64)*23+floor(j/48)*17)%256)/255' +channel -depth 8 -type TrueColor BMP3:view640.bmp
$IM -size 1000x700 gradient:red-blue -depth 8 -type TrueColor BMP3:big1000.bmp
$IM -size 15x10 xc:green -depth 8 -type TrueColor BMP3:narrow15.bmp
# Left half red, right half blue: where and which way round it lands on paper.
$IM -size 800x1200 xc:'#FF0000' -size 800x1200 xc:'#0000FF' +append -depth 8 -type TrueColor BMP3:print1600.bmp
# A photo in four colour quadrants (red, lime / blue, yellow): large enough
# that its fitted view is decoded at a fraction of its size.
$IM -size 1200x800 xc:'#FF0000' -size 1200x800 xc:'#00FF00' +append \
  \( -size 1200x800 xc:'#0000FF' -size 1200x800 xc:'#FFFF00' +append \) -append -quality 92 quadrants.jpg
printf 'not a picture at all\n' >broken.jpg
cd ..
rm -rf "$out"
mv "$out.tmp" "$out"
