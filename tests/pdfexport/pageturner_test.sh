#!/usr/bin/env bash
# The page turner of exported PDFs, both modes, run by node against stand-ins
# of the viewers it meets (pageturner_sim.js).
#   pageturner_test.sh PICTAVIA_CLI WORK_FOLDER
set -euo pipefail
cli=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
work=$(realpath -m "$2")
rm -rf "$work"
mkdir -p "$work"
cd "$work"
if ! command -v node >/dev/null; then
  echo "SKIPPED: node not installed (tools/install-deps.sh installs it)"
  exit 77
fi
for c in red lime blue; do convert -size 40x30 "xc:$c" "PNG24:$c.png"; done
status=0
for mode in bleeding cross-fade; do
  "$cli" new "$mode.pdi" red.png lime.png blue.png >/dev/null
  "$cli" set "$mode.pdi" --fade 1000 --stop 3000 "--$mode" >/dev/null
  "$cli" export "$mode.pdi" "$mode.pdf" >/dev/null
  turner=$(qpdf --show-object=9 "$mode.pdf" | sed -n 's/.*(PlayPages) << \/JS \([0-9]*\) 0 R.*/\1/p')
  qpdf --show-object="$turner" --filtered-stream-data "$mode.pdf" >"$mode.js"
  echo "== $mode"
  node "$here/pageturner_sim.js" "$mode.js" "$([ $mode = bleeding ] && echo 1 || echo 0)" || status=1
done
exit $status
