#!/usr/bin/env bash
# The main job: builds everything and exports the bundled demo slideshow to a PDF.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
jobs=$(nproc)
# native-release first: its pictavia-cli exports the demo into the Windows package.
for preset in native-release windows; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

cli=build/native-release/bin/pictavia-cli
if [ -x "$cli" ] && [ -d demo ]; then
  out="$PWD/build/demo"
  mkdir -p "$out"
  project="$out/demo.pdi"
  demo/make-project.sh "$cli" "$project"
  "$cli" export "$project" "$out/demo.pdf"
  qpdf --check "$out/demo.pdf" >/dev/null
  echo "Exported the demo slideshow: $out/demo.pdf"
else
  echo "Built programs:"
fi
echo "  editor:     $PWD/build/windows/bin/pictavia.exe"
echo "  installer:  $PWD/build/windows/bin/setupkit.exe"
echo "  headless:   $PWD/$cli"
