# Sourced by the export benchmarks: COUNT copies of one 4000 x 3000 photo-like
# JPEG in pics/ (copies, so that each file is read anew), made in the current folder.
make_photos() {
  if [ ! -f base.jpg ]; then
    convert -size 4000x3000 gradient:'#3366AA'-'#EEBB55' -attenuate 0.15 +noise Gaussian -quality 90 base.jpg
  fi
  rm -rf pics && mkdir pics
  for i in $(seq -w 1 "$1"); do cp base.jpg "pics/p$i.jpg"; done
}
