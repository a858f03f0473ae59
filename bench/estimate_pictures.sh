# Sourced by the estimate benchmarks: COUNT copies of one 640 x 480 camera
# JPEG with an Exif block (turned, a long description) in pics/, each its own
# file, made in the current folder.
make_camera_jpegs() {
  if [ ! -f base.jpg ]; then
    convert -size 640x480 gradient:'#3366AA'-'#EEBB55' -attenuate 0.15 +noise Gaussian -quality 90 base.jpg
    exiftool -q -overwrite_original -Make=Bench -Model=Camera -Orientation#=6 -ImageDescription="$(head -c 4000 /dev/zero | tr '\0' x)" base.jpg
  fi
  rm -rf pics && mkdir pics
  for i in $(seq -w 1 "$1"); do cp base.jpg "pics/p$i.jpg"; done
}
