#!/usr/bin/env bash
# `add` of many pictures by two builds of pictavia-cli, side by side in one run:
# the same pictures (small, so that the tool's own path and lock work shows),
# named through a folder link and "..", each build in turn, several rounds.
# Prints each build's median and fastest wall time, and its median processor
# time (user + system): on a shared machine the wall time also holds waiting.
# Usage: cli_add_bench.sh OLD_CLI NEW_CLI [PICTURES=1000] [ROUNDS=7]
set -euo pipefail
old=$(realpath "$1")
new=$(realpath "$2")
count=${3:-1000}
rounds=${4:-7}
work=$(mktemp -d "${TMPDIR:-/tmp}/cli-add-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p pictures/inner
ln -s pictures/inner through
ppmmake rgb:20/60/a0 64 48 | pnmtopng >pictures/one.png
for i in $(seq "$count"); do
  cp pictures/one.png "pictures/p$i.png"
  echo "through/../p$i.png"
done >list.txt

# add_once CLI -> "WALL CPU" seconds for one add of every picture to an empty project
add_once() {
  rm -f show.pdi
  "$1" new show.pdi
  /usr/bin/time -f '%e %U %S' -o times.txt "$1" add show.pdi --from-list list.txt
  awk '{printf "%.3f %.3f\n", $1, $2 + $3}' times.txt
}

for _ in $(seq "$rounds"); do
  add_once "$old" >>old.txt
  add_once "$new" >>new.txt
done
summary() {  # summary NAME FILE
  local cpu
  cpu=$(awk '{print $2}' "$2" | sort -n | awk '{t[NR] = $1} END {print t[int((NR + 1) / 2)]}')
  sort -n "$2" | awk -v name="$1" -v n="$count" -v cpu="$cpu" '
    {wall[NR] = $1}
    END {
      m = int((NR + 1) / 2)
      printf "%s: add of %d pictures: wall median %.3f s, fastest %.3f s; processor median %.3f s\n",
             name, n, wall[m], wall[1], cpu
    }'
}
summary old old.txt
summary new new.txt
