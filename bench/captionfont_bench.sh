#!/usr/bin/env bash
# The caption fonts' cost: COUNT photos of 12 megapixels exported with Latin,
# Chinese and Japanese, Greek and Arabic captions, alternating, ROUNDS times.
#   captionfont_bench.sh BENCH_PROGRAM WORK_FOLDER [COUNT] [ROUNDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
work=$2
count=${3:-10}
rounds=${4:-3}
mkdir -p "$work"
cd "$work"
source "$here/photos.sh"
make_photos "$count"
"$program" pics out "$rounds"
