#!/usr/bin/env bash
# The size estimate of two builds side by side in one run over COUNT (1000)
# files: camera JPEGs with an Exif block, and among them hostile files (a
# JPEG of 60 MB of fill bytes, one of empty comment segments, a file of 0xFF
# bytes named .jpg, a GIF of endless extensions, a TIFF whose directory lies
# far past its end). Time and peak memory of each, alternating, ROUNDS (2) times.
#   estimate_side_by_side.sh OLD_ESTIMATE_BENCH NEW_ESTIMATE_BENCH EXPORT_MEASURE WORK [COUNT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
old=$(realpath "$1")
new=$(realpath "$2")
measure=$(realpath "$3")
work=$4
count=${5:-1000}
mkdir -p "$work" && cd "$work"
source "$here/estimate_pictures.sh"
make_camera_jpegs "$((count - 5))"
python3 - <<'PY'
big = 60 << 20
open("pics/h1-fill.jpg", "wb").write(b"\xff\xd8" + b"\xff" * big)
open("pics/h2-comments.jpg", "wb").write(b"\xff\xd8" + b"\xff\xfe\x00\x02" * (big // 16))
open("pics/h3-allff.jpg", "wb").write(b"\xff" * big)
open("pics/h4-extensions.gif", "wb").write(b"GIF89a\x01\x00\x01\x00\x00\x00\x00" + b"\x21\xfe\x01x\x00" * (big // 20))
open("pics/h5-far.tif", "wb").write(b"II*\x00\xf0\xff\xff\x7f" + b"\x00" * 1024)
PY
sync
for round in $(seq "${ROUNDS:-2}"); do
  for build in old new; do
    "$measure" "$build (round $round)" "timeout 300 '${!build}' pics/* | tail -1"
  done
done
