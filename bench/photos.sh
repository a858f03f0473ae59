# Sourced by the export benchmarks: COUNT copies of one 4000 x 3000 photo-like
# JPEG in pics/ (copies, so that each file is read anew), made in the current folder.
make_photos() {
  if [ ! -f base.jpg ]; then
    convert -size 4000x3000 gradient:'#3366AA'-'#EEBB55' -attenuate 0.15 +noise Gaussian -quality 90 base.jpg
  fi
  rm -rf pics && mkdir pics
  for i in $(seq -w 1 "$1"); do cp base.jpg "pics/p$i.jpg"; done
}

# show.pdi of COUNT such photos, made by CLI; with CAPTION, every picture has
# that caption ("%n" becomes its number).
#   make_show CLI COUNT [CAPTION]
make_show() {
  local cli=$1 count=$2 caption=${3:-}
  make_photos "$count"
  "$cli" new show.pdi pics/p*.jpg >/dev/null
  if [ -n "$caption" ]; then
    for n in $(seq "$count"); do "$cli" caption show.pdi "$n" "${caption//%n/$n}" >/dev/null; done
  fi
}
