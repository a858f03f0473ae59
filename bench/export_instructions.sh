#!/usr/bin/env bash
# Two builds of pictavia-cli exporting the same project, counted in
# instructions under callgrind: a figure the machine's load does not move,
# for changes too small to see in wall or CPU time on a busy machine.
#   export_instructions.sh OLD_CLI NEW_CLI WORK_FOLDER [COUNT] [CAPTION]
# CAPTION, when given, is every picture's caption ("%n" becomes its number).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
old=$(realpath "$1")
new=$(realpath "$2")
work=$3
count=${4:-3}
caption=${5:-}
command -v valgrind >/dev/null || { echo "export_instructions: valgrind is needed" >&2; exit 1; }
mkdir -p "$work"
cd "$work"
source "$here/photos.sh"
make_show "$new" "$count" "$caption"
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" export show.pdi "$2" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
echo "Export of $count pictures of 4000 x 3000, instructions"
old_count=$(instructions "$old" old.pdf)
new_count=$(instructions "$new" new.pdf)
printf '%-6s %15s\n%-6s %15s\n' old "$old_count" new "$new_count"
awk -v o="$old_count" -v n="$new_count" 'BEGIN { printf "new against old: %+.2f %%\n", (n - o) * 100 / o }'
