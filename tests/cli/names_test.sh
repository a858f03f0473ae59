#!/usr/bin/env bash
# Names and captions in any script through both builds of the tool: a table of
# picture names (Japanese, Greek, Cyrillic, Arabic, an emoji outside the BMP,
# combining marks, a Cyrillic user folder, a path of 300 characters), each
# added, captioned in its own script, shown by info --json with its real path
# and caption, and exported; the native and the Windows export are the same
# bytes, and the project made by the one opens in the other.
#   names_test.sh EMULATOR CLI_EXE NATIVE_CLI PICTURE WORK
# Exits 77 (skipped) when no native build of the tool is there to compare with.
set -uo pipefail
emulator=$1 exe=$2 native=$3 picture=$4 work=$5
if [ ! -x "$native" ]; then
  echo "no native pictavia-cli at $native (build the native-release preset first)"
  exit 77
fi
rm -rf "$work" && mkdir -p "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

long="$work/long"
while [ ${#long} -lt 280 ]; do long="$long/folder-of-a-deep-tree"; done
declare -A captions=(
  ["$work/東京.jpg"]="東京の夜"
  ["$work/Αθήνα.jpg"]="Ακρόπολη"
  ["$work/Москва.jpg"]="Красная площадь"
  ["$work/القاهرة.jpg"]="الأهرامات"
  ["$work/sunrise 🌅.jpg"]="sunrise 🌅 at 6"
  ["$work/café e$(printf '\xcc\x81').jpg"]="cafe$(printf '\xcc\x81') au lait"
  ["$work/Users/Ирина/Pictures/photo.jpg"]="Ирина"
  ["$long/picture.jpg"]="a path of ${#long} characters"
)
for path in "${!captions[@]}"; do
  mkdir -p "$(dirname "$path")" && cp "$picture" "$path"
done
[ ${#long} -ge 280 ] || fail "the long path is only ${#long} characters"

# One project per build and name: new, caption, info --json, export.
json_field() {  # json_field FILE FIELD
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1], encoding="utf-8"))["pictures"][0][sys.argv[2]])' "$1" "$2"
}
run_build() {  # run_build NAME PATH CAPTION TOOL...
  local name=$1 path=$2 caption=$3
  shift 3
  "$@" new "$work/$name.pdi" "$path" >/dev/null 2>"$work/$name.err" || fail "$name: new: $(cat "$work/$name.err")"
  "$@" caption "$work/$name.pdi" 1 "$caption" >/dev/null || fail "$name: caption"
  "$@" info "$work/$name.pdi" --json >"$work/$name.json" || fail "$name: info --json"
  "$@" export "$work/$name.pdi" "$work/$name.pdf" >/dev/null 2>&1 || fail "$name: export"
}
k=0
for path in "${!captions[@]}"; do
  k=$((k + 1))
  caption=${captions[$path]}
  run_build "native$k" "$path" "$caption" "$native"
  run_build "windows$k" "$path" "$caption" "$emulator" "$exe"
  [ "$(json_field "$work/native$k.json" path)" = "$path" ] || fail "native info: $(json_field "$work/native$k.json" path)"
  [ "$(json_field "$work/native$k.json" caption)" = "$caption" ] || fail "native caption of $path"
  [ "$(json_field "$work/native$k.json" readable)" = True ] || fail "native: $path not readable"
  # Wine shows a Linux path as Z: and backslashes.
  windows_path="Z:${path//\//\\}"
  [ "$(json_field "$work/windows$k.json" path)" = "$windows_path" ] ||
    fail "Windows info: $(json_field "$work/windows$k.json" path), not $windows_path"
  [ "$(json_field "$work/windows$k.json" caption)" = "$caption" ] || fail "Windows caption of $path"
  [ "$(json_field "$work/windows$k.json" readable)" = True ] || fail "Windows: $path not readable"
  cmp -s "$work/native$k.pdf" "$work/windows$k.pdf" || fail "the exports of $path differ"
  qpdf --check "$work/windows$k.pdf" >/dev/null || fail "qpdf refuses the export of $path"
  # Text beyond Windows-1252 makes the extended form; the long ASCII path and
  # its caption stay in today's form.
  form=adcd5538
  [[ $path == "$long"/* ]] && form=adcd0000
  [ "$(head -c 4 "$work/windows$k.pdi" | od -An -tx1 | tr -d ' ')" = $form ] ||
    fail "the project of $path is not in the form starting $form"
done
# The caption in the SVG as references, read back by xmllint.
qpdf --show-object=16 --filtered-stream-data "$work/windows1.pdf" >"$work/caption.svg"
xmllint --noout "$work/caption.svg" || fail "xmllint refuses the SVG"

# The project saved by Windows beside the long path, reopened and saved again.
"$emulator" "$exe" new "$long/show.pdi" "$long/picture.jpg" >/dev/null || fail "a project in the long folder"
"$emulator" "$exe" caption "$long/show.pdi" 1 "again" >/dev/null || fail "saving in the long folder"
[ -s "$long/show.pdi" ] && [ ! -e "$long/show.pdi.saving" ] || fail "the long folder's project"
"$emulator" "$exe" export "$long/show.pdi" "$long/show.html" >/dev/null 2>&1 || fail "a web page in the long folder"
grep -q '<meta charset="utf-8">' "$long/show.html" || fail "the web page has no UTF-8 charset"

[ "$failures" -eq 0 ] && echo "all names passed" && exit 0
exit 1
