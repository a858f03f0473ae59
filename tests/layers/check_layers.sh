#!/usr/bin/env bash
# Checks every #include "module/..." of the program's sources against the
# layer table: a module includes only itself and the modules below it, and
# outside bildkit only bildkit's public headers are included. setupkit shares
# nothing with the editor's modules. Prints each offending line; exit 1 if any.
#   lumaro <- bildkit <- document <- captiontext <- pdfexport <- editorcore <- cli
#   lumaro <- bildkit <- document <- captiontext <- compositor (the show's frames)
#   lumaro <- bildkit <- document <- captiontext <- compositor <- videoexport <- cli
#   lumaro <- winui <- display <- editor (display and editor also use the core;
#   Play draws its frames with the compositor)
#   editorcore is the editor's logic without a window, below editor and cli
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}

declare -A allowed=(
  [lumaro]="lumaro"
  [bildkit]="bildkit lumaro"
  [document]="document bildkit lumaro"
  [captiontext]="captiontext document bildkit lumaro"
  [pdfexport]="pdfexport captiontext document bildkit lumaro"
  [compositor]="compositor captiontext document bildkit lumaro"
  [videoexport]="videoexport compositor captiontext document bildkit lumaro"
  [editorcore]="editorcore pdfexport captiontext document bildkit lumaro"
  [cli]="cli editorcore videoexport compositor pdfexport captiontext document bildkit lumaro"
  [winui]="winui lumaro"
  [display]="display winui compositor captiontext document bildkit lumaro"
  [editor]="editor editorcore display winui compositor videoexport pdfexport captiontext document bildkit lumaro"
)
modules=" ${!allowed[*]} "
# Single files allowed one more module, each for a stated reason.
declare -A file_allows=()
bildkit_public=" bildkit.h dibaccess.h "

# check FILE MODULE: MODULE is the folder the file belongs to ("" for setupkit).
check() {
  local file=$1 module=$2 line target header
  while IFS= read -r line; do
    target=${line#*\"}
    target=${target%%\"*}
    [[ $target == */* ]] || continue
    header=${target#*/}
    target=${target%%/*}
    [[ $modules == *" $target "* ]] || continue
    if [[ " ${allowed[$module]:-} ${file_allows[${file#"$root"/pictavia/}]:-} " != *" $target "* ]]; then
      echo "${file#"$root"/}: $line  ($module may not include $target)"
      status=1
    elif [[ $target == bildkit && $module != bildkit && $bildkit_public != *" $header "* ]]; then
      echo "${file#"$root"/}: $line  (bildkit/$header is internal to bildkit)"
      status=1
    fi
  done < <(grep -h '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
}

status=0
for module in "${!allowed[@]}"; do
  while IFS= read -r -d '' file; do
    check "$file" "$module"
  done < <(find "$root/pictavia/$module" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done
while IFS= read -r -d '' file; do
  check "$file" ""
done < <(find "$root/setupkit" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
if ((status == 0)); then
  echo "every include keeps to the layer table"
fi
exit $status
