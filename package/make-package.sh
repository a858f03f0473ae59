#!/usr/bin/env bash
# Makes the release package: <out>/Pictavia-<version>/ and <out>/Pictavia-<version>.zip,
# ready to unpack on Windows and run setupkit.exe. The demo slideshow goes in as a PDF,
# exported by the native pictavia-cli (preset native-release). The caption fonts
# and their licences go in a fonts folder beside pictavia.exe; the video export's
# DLLs (FFmpeg, openh264, mingw-w64's thread library) beside pictavia.exe, with
# their licences in a licenses folder.
#   make-package.sh <out> <version> <setupkit.exe> <pictavia.exe> <Bildkit.dll> <uninstall.exe>
#                   <pictavia-cli> <fonts folder> <media DLLs...> -- <media licences...> [strip]
# A media licence is given as FILE=NAME, NAME being its name in the licenses folder.
set -euo pipefail
out=$1 version=$2 setupkit=$3 pictavia=$4 bildkit=$5 uninstaller=$6 cli=$7 fonts=$8
shift 8
media_dlls=()
while [ "$#" -gt 0 ] && [ "$1" != -- ]; do media_dlls+=("$1"); shift; done
[ "$#" -gt 0 ] && shift
media_licences=()
while [ "$#" -gt 0 ] && [[ $1 == *=* ]]; do media_licences+=("$1"); shift; done
strip=${1:-}
here=$(cd "$(dirname "$0")" && pwd)
demo="$here/../demo"
name="Pictavia-$version"
folder="$out/$name"
bash "$here/host-cli-stamp.sh" "$cli"  # a missing tool stops here, saying how to build it

rm -rf "$folder" "$out/$name.zip"
mkdir -p "$folder/Demo" "$folder/fonts" "$folder/licenses"
cp "$setupkit" "$folder/setupkit.exe"
cp "$pictavia" "$folder/pictavia.exe"
cp "$bildkit" "$folder/Bildkit.dll"
cp "$uninstaller" "$folder/uninstall.exe"
media_entries=()
for dll in "${media_dlls[@]}"; do
  cp "$dll" "$folder/"
  media_entries+=("$(basename "$dll")" 'NEIN!')
done
for licence in "${media_licences[@]}"; do
  cp "${licence%%=*}" "$folder/licenses/${licence#*=}"
  media_entries+=("licenses\\${licence#*=}" 'NEIN!')
done
if [ -n "$strip" ]; then  # the debug information stays in the build folder
  "$strip" --strip-debug "$folder"/*.exe "$folder"/*.dll
fi
sed 's/$/\r/' "$here/ReadMe.txt" >"$folder/ReadMe.txt"
font_entries=()
for font in "$fonts"/*; do
  cp "$font" "$folder/fonts/"
  font_entries+=("fonts\\$(basename "$font")" 'NEIN!')
done
demo_entries=()
for picture in "$demo"/*.{jpg,png,gif,tga,pcx,tif,bmp}; do
  [ -e "$picture" ] || continue
  cp "$picture" "$folder/Demo/"
  demo_entries+=("Demo\\$(basename "$picture")" 'NEIN!')
done
project=$(mktemp -d)
trap 'rm -rf "$project"' EXIT
"$demo/make-project.sh" "$cli" "$project/Demo.pdi" >/dev/null
"$cli" export "$project/Demo.pdi" "$folder/Demo/Demo.pdf" --strict  # no placeholder pages
demo_entries+=('Demo\Demo.pdf' 'NEIN!')

# Install.log: Windows-1252, CR LF line ends, the free line after the last entry, then
# the file types.
entries=(pictavia.exe Pictavia Bildkit.dll 'NEIN!' uninstall.exe 'DEINST!' ReadMe.txt 'EXEC!'
         "${media_entries[@]}" "${demo_entries[@]}" "${font_entries[@]}")
{
  printf 'Lumaro Setupkit 2.0 - Install.log\r\n'
  printf 'Nicht ver\xe4ndern, nicht l\xf6schen!\r\n'
  printf 'Pictavia %s\r\nC:\\PROGRAMME\\Pictavia\r\nPictavia\r\n-\r\n%d\r\n' "$version" $((${#entries[@]} / 2))
  printf '%s\r\n' "${entries[@]}"
  printf '\r\n'
  # Projects open in the editor by double-click.
  printf 'FILETYPE!|.pdi|Pictavia.Project|Pictavia project|pictavia.exe\r\n'
} >"$folder/Install.log"

(cd "$out" && cmake -E tar cf "$name.zip" --format=zip "$name")
echo "package: $out/$name.zip"
