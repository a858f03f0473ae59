#!/usr/bin/env bash
# A 16384 x 16384 PNG turned a quarter and exported with --max-size 100 needs
# no more than its decoded picture: it is scaled down before it is turned, so
# the export runs within 1 GiB of address space (the turned full-size copy
# alone would need 0.8 GB more). Sanitizer builds reserve far more than that,
# so they hand the check to the native-release tool, or skip it (77).
#   memory_limit_test.sh PICTAVIA_CLI RELEASE_CLI SCRATCH_FOLDER
set -uo pipefail
cli=$(realpath "$1")
dir=$3
if grep -q -a AddressSanitizer "$cli"; then
  cli=$2
  if [ ! -x "$cli" ] || grep -q -a AddressSanitizer "$cli"; then
    echo "no pictavia-cli without sanitizers at $cli (build the native-release preset first)"
    exit 77
  fi
fi
rm -rf "$dir" && mkdir -p "$dir" && cd "$dir" || exit 1
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/checks.sh"

# Quarters red, lime / blue, white; written a row at a time (ImageMagick would
# need several GB for it).
python3 - <<'PY'
import struct, zlib
side, half = 16384, 8192
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
rows = [b"\0" + bytes(left) * half + bytes(right) * half
        for left, right in (((255, 0, 0), (0, 255, 0)), ((0, 0, 255), (255, 255, 255)))]
deflate = zlib.compressobj(1)
data = b"".join(deflate.compress(rows[y // half]) for y in range(side)) + deflate.flush()
with open("big.png", "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0))
              + chunk(b"IDAT", data) + chunk(b"IEND", b""))
PY
[ -s big.png ] && pass || fail "the PNG could not be written"

check "new" 0 "$cli" new show.pdi big.png
check "rotate right" 0 "$cli" rotate show.pdi 1 right
check "export turned under 1 GiB" 0 prlimit --as=$((1 << 30)) "$cli" export show.pdi small.pdf --max-size 100
pdfimages -j small.pdf img && [ -f img-000.jpg ] && pass || fail "no picture in the PDF"
size=$(identify -format '%wx%h' img-000.jpg 2>/dev/null)
[ "$size" = 100x100 ] && pass || fail "the picture is $size, not 100x100"
# Turned clockwise: blue comes to the top left, red to the top right.
corners=$(convert img-000.jpg -format '%[pixel:p{10,10}] %[pixel:p{89,10}] %[pixel:p{10,89}] %[pixel:p{89,89}]' info:)
python3 - "$corners" <<'PY' && pass || fail "corners $corners, not blue, red / white, lime"
import re, sys
got = [tuple(map(int, c)) for c in re.findall(r"\((\d+),(\d+),(\d+)\)", sys.argv[1])]
want = [(0, 0, 255), (255, 0, 0), (255, 255, 255), (0, 255, 0)]
sys.exit(0 if len(got) == 4 and all(abs(g - w) <= 40 for a, b in zip(got, want) for g, w in zip(a, b)) else 1)
PY
finish
