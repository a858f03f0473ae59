#!/usr/bin/env bash
# Two builds of pictavia-cli side by side on captions without a space of
# growing length (Latin, drawn in Helvetica, and Chinese, in an embedded
# font): the export's time should grow with the length, not with its square.
# A build that takes longer than LIMIT seconds (120) on one length is stopped
# and not run on the longer ones. TEXT_X (2) is the caption's place in percent
# of the width: near 100 a line holds only a character or two.
#   [LIMIT=S] [TEXT_X=PCT] caption_length_bench.sh OLD_CLI NEW_CLI WORK_FOLDER [LENGTH...]
set -euo pipefail
old=$(realpath "$1")
new=$(realpath "$2")
work=$3
shift 3
[ $# -gt 0 ] && lengths=("$@") || lengths=(100000 200000 400000)
mkdir -p "$work"
cd "$work"
convert -size 400x300 xc:red PNG24:red.png

# A project of one picture with the caption (a command line cannot carry one
# this long): the extended form, UTF-8 text.
make_project() {  # make_project FILE CHARACTER LENGTH
  python3 - "$PWD/red.png" "${TEXT_X:-2}" "$@" <<'PY'
import struct, sys
path, x = sys.argv[1].encode(), int(sys.argv[2])
out_name, character, length = sys.argv[3], sys.argv[4], int(sys.argv[5])
text = (character * length).encode()
out = struct.pack("<III", 0x3855CDAD, 1, 1)
out += struct.pack("<I", len(path)) + path + struct.pack("<I", len(text)) + text + b"\0"
out += struct.pack("<B8iBB", 0, 1000, 3000, 0xFFFFFF, 0, 0xFFFF, x, 95, 40, 1, 0)
open(out_name, "wb").write(out)
PY
}

declare -A stopped=()
printf '%-8s %-9s %10s %10s\n' script length old_s new_s
for script in Latin Chinese; do
  character=x
  [ "$script" = Chinese ] && character=京
  for length in "${lengths[@]}"; do
    make_project show.pdi "$character" "$length"
    times=()
    for build in old new; do
      if [ -n "${stopped[$script$build]:-}" ]; then
        times+=(skipped)
        continue
      fi
      start=$(date +%s.%N)
      if timeout "${LIMIT:-120}" "${!build}" export show.pdi "$build.pdf" >/dev/null 2>&1; then
        times+=("$(printf '%.2f' "$(echo "$(date +%s.%N) - $start" | bc)")")
      else
        times+=(">${LIMIT:-120}")
        stopped[$script$build]=1
      fi
    done
    printf '%-8s %-9s %10s %10s\n' "$script" "$length" "${times[0]}" "${times[1]}"
  done
done
