#!/usr/bin/env bash
# The layer check on small trees: each case puts one include into one file and
# expects the check to pass or to fail naming that file.
set -uo pipefail
check=$(dirname "$0")/check_layers.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# file | included header | expected: ok or fail
cases=(
  "pictavia/lumaro/a.cpp|bildkit/bildkit.h|fail"
  "pictavia/bildkit/a.cpp|lumaro/cfile.h|ok"
  "pictavia/winui/a.cpp|lumaro/uniquehandle.h|ok"
  "pictavia/bildkit/a.cpp|document/slideshow.h|fail"
  "pictavia/document/a.h|pdfexport/export.h|fail"
  "pictavia/pdfexport/a.cpp|document/slideshow.h|ok"
  "pictavia/cli/a.cpp|pdfexport/export.h|ok"
  "pictavia/cli/a.cpp|winui/window.h|fail"
  "pictavia/document/a.cpp|bildkit/picture.h|fail"
  "pictavia/display/a.cpp|bildkit/dibaccess.h|ok"
  "pictavia/bildkit/a.cpp|bildkit/picture.h|ok"
  "pictavia/winui/a.cpp|display/modal.h|fail"
  "pictavia/winui/a.cpp|bildkit/bildkit.h|fail"
  "pictavia/display/a.cpp|editor/MainUnit.h|fail"
  "pictavia/display/a.cpp|pdfexport/export.h|fail"
  "pictavia/editor/a.cpp|pdfexport/export.h|ok"
  "pictavia/editor/a.cpp|cli/cli.h|fail"
  "pictavia/compositor/a.cpp|document/slidelayout.h|ok"
  "pictavia/compositor/a.cpp|pdfexport/export.h|fail"
  "pictavia/compositor/captionfonts.cpp|pdfexport/captionfont.h|fail"
  "pictavia/compositor/a.cpp|captiontext/layout.h|ok"
  "pictavia/pdfexport/a.cpp|compositor/rgbframe.h|fail"
  "pictavia/videoexport/a.cpp|compositor/slidecompositor.h|ok"
  "pictavia/compositor/a.cpp|videoexport/videowriter.h|fail"
  "pictavia/editorcore/a.cpp|pdfexport/estimate.h|ok"
  "pictavia/editorcore/a.cpp|document/slideshow.h|ok"
  "pictavia/editorcore/a.cpp|winui/window.h|fail"
  "pictavia/editorcore/a.cpp|display/modal.h|fail"
  "pictavia/editorcore/a.cpp|editor/MainUnit.h|fail"
  "pictavia/editorcore/a.cpp|cli/cli.h|fail"
  "pictavia/editorcore/a.cpp|bildkit/picture.h|fail"
  "pictavia/pdfexport/a.cpp|editorcore/edits.h|fail"
  "pictavia/document/a.cpp|editorcore/history.h|fail"
  "pictavia/cli/a.cpp|editorcore/edits.h|ok"
  "pictavia/editor/a.cpp|editorcore/selection.h|ok"
  "pictavia/display/a.cpp|editorcore/commands.h|fail"
  "setupkit/a.cpp|editorcore/history.h|fail"
  "setupkit/a.cpp|winui/handles.h|fail"
  "setupkit/a.cpp|registry.h|ok"
)

failures=0
for c in "${cases[@]}"; do
  IFS='|' read -r file header expected <<<"$c"
  rm -rf "$scratch/tree"
  for m in lumaro bildkit document pdfexport compositor videoexport editorcore cli winui display editor; do
    mkdir -p "$scratch/tree/pictavia/$m"
  done
  mkdir -p "$scratch/tree/setupkit" "$scratch/tree/$(dirname "$file")"
  printf '#include <vector>\n#include "%s"\n' "$header" >"$scratch/tree/$file"
  output=$(bash "$check" "$scratch/tree" 2>&1)
  rc=$?
  if [[ $expected == ok && $rc -ne 0 ]]; then
    echo "FAIL: $file including $header was refused: $output"
    failures=$((failures + 1))
  elif [[ $expected == fail && ($rc -eq 0 || $output != *"$file"*) ]]; then
    echo "FAIL: $file including $header was let through: $output"
    failures=$((failures + 1))
  fi
done
echo "$((${#cases[@]} - failures)) of ${#cases[@]} cases as expected"
((failures == 0))
