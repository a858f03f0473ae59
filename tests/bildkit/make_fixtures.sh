#!/usr/bin/env bash
# Makes the pictures for the image library's tests with independent tools
# (ImageMagick, netpbm, libtiff's tools, libjpeg-turbo's cjpeg/djpeg), each with
# a reference in PPM made by the tool that wrote it or from the source picture.
# Runs on the build host, also for the Windows build, whose tests run under Wine.
#   make_fixtures.sh OUTPUT_DIR
set -euo pipefail

out=$(realpath -m "$1")
IM=/usr/bin/convert  # ImageMagick itself, whatever else is on PATH
rm -rf "$out.tmp"
mkdir -p "$out.tmp"
cd "$out.tmp"

# Sources: an odd-sized picture with many colours and its reductions.
$IM -seed 7 -size 37x23 plasma:fractal -depth 8 ppm:rgb.ppm
$IM rgb.ppm +dither -colors 200 -depth 8 ppm:pal256.ppm
$IM rgb.ppm +dither -colors 16 -depth 8 ppm:pal16.ppm
$IM rgb.ppm +dither -colors 4 -depth 8 ppm:pal4.ppm
$IM rgb.ppm -colorspace gray -depth 8 pgm:grey.pgm
$IM grey.pgm -depth 8 ppm:grey.ppm
$IM rgb.ppm -colorspace gray -threshold 50% -depth 8 ppm:mono.ppm
$IM rgb.ppm -flip ppm:rgb_flipped.ppm
$IM rgb.ppm -flop ppm:rgb_mirrored.ppm
# Half-transparent: alpha falls from left to right; reference laid over white.
$IM rgb.ppm \( -size 37x23 gradient:white-black -rotate 90 -resize 37x23\! \) -alpha off -compose CopyOpacity -composite alpha.png
$IM alpha.png -background white -alpha remove -depth 8 ppm:alpha.ppm

ref() { cp "$2" "$1.ref.ppm"; }  # ref FIXTURE REFERENCE
decoded() { $IM "$1" -depth 8 "ppm:$1.ref.ppm"; }  # reference decoded by ImageMagick
decoded_flat() { $IM "$1" -background white -alpha remove -depth 8 "ppm:$1.ref.ppm"; }  # ... laid over white

# BMP, DIB, RLE
ppmtobmp -windows -bpp 1 mono.ppm >bmp_1.bmp 2>/dev/null; ref bmp_1.bmp mono.ppm
ppmtobmp -windows -bpp 4 pal16.ppm >bmp_4.bmp 2>/dev/null; ref bmp_4.bmp pal16.ppm
ppmtobmp -windows -bpp 8 pal256.ppm >bmp_8.bmp 2>/dev/null; ref bmp_8.bmp pal256.ppm
ppmtobmp -windows -bpp 24 rgb.ppm >bmp_24.bmp 2>/dev/null; ref bmp_24.bmp rgb.ppm
ppmtobmp -os2 -bpp 1 mono.ppm >os2_1.bmp 2>/dev/null; ref os2_1.bmp mono.ppm
ppmtobmp -os2 -bpp 4 pal16.ppm >os2_4.bmp 2>/dev/null; ref os2_4.bmp pal16.ppm
ppmtobmp -os2 -bpp 8 pal256.ppm >os2_8.bmp 2>/dev/null; ref os2_8.bmp pal256.ppm
ppmtobmp -os2 -bpp 24 rgb.ppm >os2_24.bmp 2>/dev/null; ref os2_24.bmp rgb.ppm
$IM pal256.ppm -type Palette -compress RLE BMP3:bmp_rle8.rle; ref bmp_rle8.rle pal256.ppm
$IM rgb.ppm -define bmp:subtype=RGB555 BMP:bmp_555.bmp; decoded bmp_555.bmp
$IM rgb.ppm -define bmp:subtype=RGB565 BMP:bmp_565.bmp; decoded bmp_565.bmp
$IM alpha.png BMP:bmp_32alpha.bmp; ref bmp_32alpha.bmp alpha.ppm
# Top-down: the same rows with the height made negative.
cp bmp_24.bmp bmp_topdown.bmp
printf '\xe9\xff\xff\xff' | dd of=bmp_topdown.bmp bs=1 seek=22 conv=notrunc status=none
ref bmp_topdown.bmp rgb_flipped.ppm
# A DIB without its file header.
tail -c +15 bmp_8.bmp >packed.dib; ref packed.dib pal256.ppm

# JPEG (references decoded by djpeg)
cjpeg -quality 85 rgb.ppm >jpeg_baseline.jpg
cjpeg -quality 85 -progressive rgb.ppm >jpeg_progressive.jif
cjpeg -quality 85 -grayscale rgb.ppm >jpeg_grey.jpg
for f in jpeg_baseline.jpg jpeg_progressive.jif jpeg_grey.jpg; do djpeg -pnm "$f" >"$f.raw.pnm"; $IM "$f.raw.pnm" -depth 8 "ppm:$f.ref.ppm"; done
$IM rgb.ppm -quality 90 -colorspace CMYK jpeg_cmyk.jpg; decoded jpeg_cmyk.jpg

# PNG: pnmtopng picks the smallest palette or grey depth by itself.
pnmtopng mono.ppm >png_1.png; ref png_1.png mono.ppm
pnmtopng pal4.ppm >png_2.png; ref png_2.png pal4.ppm
pnmtopng pal16.ppm >png_4.png; ref png_4.png pal16.ppm
pnmtopng pal256.ppm >png_8.png; ref png_8.png pal256.ppm
pnmtopng grey.pgm >png_grey.png; ref png_grey.png grey.ppm
pnmtopng rgb.ppm >png_rgb.png; ref png_rgb.png rgb.ppm
pnmtopng -interlace rgb.ppm >png_interlaced.png; ref png_interlaced.png rgb.ppm
pamdepth 65535 rgb.ppm | pnmtopng -force >png_rgb16.png; ref png_rgb16.png rgb.ppm
pamdepth 65535 grey.pgm | pnmtopng -force >png_grey16.png; ref png_grey16.png grey.ppm
cp alpha.png png_alpha.png; ref png_alpha.png alpha.ppm
$IM alpha.png -colorspace gray -define png:color-type=4 png_greyalpha.png; decoded_flat png_greyalpha.png

# GIF
$IM pal256.ppm gif_8.gif; ref gif_8.gif pal256.ppm
$IM pal256.ppm -interlace GIF gif_interlaced.gif; ref gif_interlaced.gif pal256.ppm
pamtogif pal16.ppm >gif_4.gif 2>/dev/null; ref gif_4.gif pal16.ppm
pamtogif mono.ppm >gif_1.gif 2>/dev/null; ref gif_1.gif mono.ppm
$IM -delay 20 pal16.ppm \( pal16.ppm -flip \) gif_animated.gif; ref gif_animated.gif pal16.ppm  # first frame

# Transparent palette entries: white where they show.
corner=$($IM pal16.ppm -format '%[pixel:p{0,0}]' info:)
$IM pal16.ppm -transparent "$corner" gif_transparent.gif; decoded_flat gif_transparent.gif
$IM pal16.ppm -transparent "$corner" PNG8:png_trns.png; decoded_flat png_trns.png

# TIFF
$IM rgb.ppm -depth 16 -compress Zip tiff_16bit.tif; ref tiff_16bit.tif rgb.ppm
$IM rgb.ppm -colorspace CMYK -compress LZW tiff_cmyk.tif; decoded tiff_cmyk.tif
$IM rgb.ppm -compress None tiff_none.tif; ref tiff_none.tif rgb.ppm
for c in lzw packbits zip; do tiffcp -c $c tiff_none.tif tiff_$c.tif; ref tiff_$c.tif rgb.ppm; done
tiffcp -c jpeg:90 tiff_none.tif tiff_jpeg.tif; decoded tiff_jpeg.tif
tiffcp -t -w 16 -l 16 -c lzw tiff_none.tif tiff_tiles.tif; ref tiff_tiles.tif rgb.ppm
$IM pal256.ppm -type Palette -compress LZW tiff_palette.tif; ref tiff_palette.tif pal256.ppm
$IM grey.pgm -compress None tiff_grey.tif; ref tiff_grey.tif grey.ppm
$IM mono.ppm pbm:- | pamtotiff >tiff_1.tif; ref tiff_1.tif mono.ppm

# PCX
ppmtopcx mono.ppm >pcx_1.pcx 2>/dev/null; ref pcx_1.pcx mono.ppm
ppmtopcx pal16.ppm >pcx_4planes.pcx 2>/dev/null; ref pcx_4planes.pcx pal16.ppm
ppmtopcx -packed pal16.ppm >pcx_4packed.pcx 2>/dev/null; ref pcx_4packed.pcx pal16.ppm
ppmtopcx -8bit pal16.ppm >pcx_8.pcx 2>/dev/null; ref pcx_8.pcx pal16.ppm
ppmtopcx pal256.ppm >pcx_256.pcx 2>/dev/null; ref pcx_256.pcx pal256.ppm
ppmtopcx -24bit rgb.ppm >pcx_24.pcx 2>/dev/null; ref pcx_24.pcx rgb.ppm
$IM rgb.ppm PCX:pcx_im24.pcx; ref pcx_im24.pcx rgb.ppm

# IFF / LBM
ppmtoilbm -maxplanes 1 mono.ppm >iff_1.iff 2>/dev/null; ref iff_1.iff mono.ppm
ppmtoilbm pal16.ppm >iff_4.lbm 2>/dev/null; ref iff_4.lbm pal16.ppm
ppmtoilbm -maxplanes 8 pal256.ppm >iff_8.iff 2>/dev/null; ref iff_8.iff pal256.ppm
ppmtoilbm -maxplanes 8 -cmethod none pal256.ppm >iff_8raw.iff 2>/dev/null; ref iff_8raw.iff pal256.ppm
ppmtoilbm -24force rgb.ppm >iff_24.iff 2>/dev/null; ref iff_24.iff rgb.ppm
ppmtoilbm -ham6 rgb.ppm >iff_ham6.iff 2>/dev/null; decoded iff_ham6.iff

# TGA (no signature: recognised last)
ppmtotga -cmap pal256.ppm >tga_cmap.tga 2>/dev/null; ref tga_cmap.tga pal256.ppm
ppmtotga -cmap -norle pal256.ppm >tga_cmap_raw.tga 2>/dev/null; ref tga_cmap_raw.tga pal256.ppm
ppmtotga -rgb rgb.ppm >tga_rgb.tga 2>/dev/null; ref tga_rgb.tga rgb.ppm
ppmtotga -rgb -norle rgb.ppm >tga_rgb_raw.tga 2>/dev/null; ref tga_rgb_raw.tga rgb.ppm
ppmtotga -mono grey.ppm >tga_grey.tga 2>/dev/null; ref tga_grey.tga grey.ppm
ppmtotga -mono -norle grey.ppm >tga_grey_raw.tga 2>/dev/null; ref tga_grey_raw.tga grey.ppm
# ImageMagick labels the row order wrongly unless it is told the orientation.
$IM rgb.ppm -orient TopLeft -compress None TGA:tga_im.tga; ref tga_im.tga rgb.ppm
$IM rgb.ppm -orient TopLeft -compress RLE TGA:tga_im_rle.tga; ref tga_im_rle.tga rgb.ppm
$IM alpha.png -orient TopLeft TGA:tga_alpha.tga; ref tga_alpha.tga alpha.ppm
# The other origins: the same pixels with the descriptor's order bits set.
origin() {  # origin FIXTURE DESCRIPTOR-BYTE REFERENCE
  cp tga_rgb_raw.tga "$1"
  printf "\\x$2" | dd of="$1" bs=1 seek=17 conv=notrunc status=none
  ref "$1" "$3"
}
origin tga_topleft.tga 20 rgb_flipped.ppm
origin tga_rightleft.tga 10 rgb_mirrored.ppm

# Orientation 1..8: a JPEG tagged by exiftool and TIFFs tagged by ImageMagick,
# each referenced by ImageMagick's own reading turned upright (-auto-orient).
names=(TopLeft TopRight BottomRight BottomLeft LeftTop RightTop RightBottom LeftBottom)
for o in 1 2 3 4 5 6 7 8; do
  cp jpeg_baseline.jpg orient_$o.jpg
  exiftool -q -overwrite_original -n -Orientation=$o orient_$o.jpg
  $IM rgb.ppm -orient "${names[o - 1]}" -compress LZW orient_$o.tif
  $IM pal16.ppm -type Palette -orient "${names[o - 1]}" -compress None orient_pal_$o.tif
  for f in orient_$o.jpg orient_$o.tif orient_pal_$o.tif; do $IM "$f" -auto-orient -depth 8 "ppm:$f.ref.ppm"; done
done

# Turned by hand on top of orientation 6: ImageMagick's upright reading turned
# clockwise by the same angle.
for f in orient_6.jpg orient_6.tif orient_pal_6.tif; do
  for r in 90 180 270; do $IM "$f.ref.ppm" -rotate $r "ppm:$f.turn$r.ppm"; done
done

# DCT-scaled decoding: djpeg -scale 1/N of a larger JPEG, also stored turned
# (orientation 6: turned a quarter clockwise for showing).
$IM -seed 3 -size 400x300 plasma:fractal -depth 8 ppm:large.ppm
cjpeg -quality 90 large.ppm >scaled.jpg
cp scaled.jpg scaled_6.jpg
exiftool -q -overwrite_original -n -Orientation=6 scaled_6.jpg
for n in 1 2 4 8; do
  djpeg -scale 1/$n -pnm scaled.jpg | $IM - -depth 8 ppm:scaled.jpg.s$n.ppm
  $IM scaled.jpg.s$n.ppm -rotate 90 ppm:scaled_6.jpg.s$n.ppm
done
$IM scaled_6.jpg.s4.ppm -rotate 90 ppm:scaled_6.jpg.s4.turn90.ppm

# What libjpeg-turbo's own cjpeg -quality 90 and djpeg make of each source:
# the yardstick for pictures that SaveDib wrote.
for s in rgb pal256 pal16 mono grey; do cjpeg -quality 90 $s.ppm | djpeg -pnm >$s.q90.ppm; done

# Broken files: cut short and damaged headers.
for f in bmp_8.bmp bmp_rle8.rle packed.dib pcx_256.pcx pcx_24.pcx iff_8.iff iff_24.iff tga_rgb.tga tga_cmap.tga \
         png_rgb.png gif_8.gif tiff_lzw.tif jpeg_baseline.jpg; do
  size=$(stat -c %s "$f")
  head -c $((size / 2)) "$f" >"cut_$f"
  head -c 40 "$f" >"head_$f"
done
rm -f ./*.raw.pnm

cd ..
rm -rf "$out"
mv "$out.tmp" "$out"
