#!/usr/bin/env bash
# Runs the real setupkit.exe under Wine, played by setupkit_autopilot.exe like a user,
# and checks the results from the host with independent tools: cmp for the files,
# Wine's own reg.exe for the uninstall entry, lnkinfo (liblnk-utils) for the links.
#   e2e.sh <folder of the .exe files> <scratch folder> <scenario>
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "$1" && pwd)
scratch=$2
scenario=$3
if [ -z "${PICTAVIA_WINE_SESSION:-}" ]; then
  exec "$here/../../tools/with-wine.sh" "$0" "$@"
fi

product="Setupkit E2E $scenario"
menu="Setupkit E2E Menu $scenario"
uninstall_key="HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"
work="$scratch/setupkit-e2e-$scenario"
src="$work/src"
dst="$work/dst"
failures=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# Host folders are Wine's drive Z:, drive C: is the prefix's drive_c (no Wine start-up per call).
winpath() { local p=${1//\//\\}; echo "Z:$p"; }
unixpath() {
  local p=${1//\\//}
  case "$p" in
    [Cc]:/*) echo "$WINEPREFIX/drive_c/${p:3}" ;;
    *) echo "$p" ;;
  esac
}
reg_value() {  # reg query output, value -> the data of a REG_SZ value, empty when missing
  sed -n "s/^ *$2 *REG_SZ *//p" <<<"$1"
}
reg_dword() {  # reg query output, value -> the number of a REG_DWORD value, empty when missing
  local hex
  hex=$(sed -n "s/^ *$2 *REG_DWORD *//p" <<<"$1")
  [ -z "$hex" ] || echo $((hex))
}
# The installed size the uninstall entry shows: file sizes (one a line) summed, in KiB rounded up.
sum_kib() {
  awk '{ bytes += $1 } END { printf "%d\n", (bytes + 1023) / 1024 }'
}
# Several registry commands in one Wine start (each start costs about half a second).
reg_batch() {
  printf '%s\r\n' "@echo off" "$@" >"$work/reg.bat"
  wine cmd /c "$(winpath "$work/reg.bat")" 2>/dev/null | tr -d '\r'
}
shell_folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders'

programs_folder() { echo "$programs"; }
windows_folder() { unixpath 'C:\windows'; }

# Install.log: product, folder, menu, then pairs of file name and marker, CR LF ends.
write_log() {
  local folder=$1 menu_name=$2
  shift 2
  {
    printf 'Lumaro Setupkit 2.0 - Install.log\r\n'
    printf 'Nicht ver\xe4ndern, nicht l\xf6schen!\r\n'
    printf '%s\r\n%s\r\n%s\r\n-\r\n%d\r\n' "$product" "$folder" "$menu_name" $(($# / 2))
    for line in "$@"; do printf '%s\r\n' "$line"; done
    printf '\r\n'
  } >"$src/Install.log"
}

# Starts a program under the autopilot; its report in $work/run.txt. Output goes through a
# file: a program the run opens (a read-me in Notepad) may hold a pipe open past the end.
# Now and then Wine fails to start a program at all: the autopilot, whose first act is
# to say what it starts, then wrote nothing. Nothing was started, so it is tried once more.
autopilot() {
  local status=0
  wine "$bin/setupkit_autopilot.exe" "$@" >"$work/run.raw" 2>"$work/autopilot.err" || status=$?
  if [ "$status" -ne 0 ] && [ ! -s "$work/autopilot.err" ] && [ ! -s "$work/run.raw" ]; then
    echo "autopilot: Wine did not start it (exit $status); once more" >&2
    status=0
    wine "$bin/setupkit_autopilot.exe" "$@" >"$work/run.raw" 2>"$work/autopilot.err" || status=$?
  fi
  if [ "$status" -ne 0 ]; then
    cat "$work/autopilot.err" >&2
    fail "autopilot did not finish its script: $*"
  fi
  tr -d '\r' <"$work/run.raw" >"$work/run.txt"
}

# Runs setupkit.exe (or $program) from the source folder under the autopilot; its report
# in $work/run.txt.
play() {
  autopilot "$(winpath "$src/${program:-setupkit.exe}")" "$@"
}

expect_report() {  # the lines the run must have printed, in this order and nothing else
  local expected
  expected=$(printf '%s\n' "$@")
  if [ "$(cat "$work/run.txt")" != "$expected" ]; then
    fail "run report differs"
    diff <(echo "$expected") "$work/run.txt" >&2 || true
  fi
}

expect_link() {  # link file, installed target (Windows path)
  if [ ! -f "$1" ]; then fail "missing link $1"; return; fi
  local info
  info=$(lnkinfo "$1" 2>&1) || { fail "lnkinfo cannot read $1"; return; }
  grep -qiF "$2" <<<"$info" || { fail "link $1 does not point at $2"; echo "$info" >&2; }
}

cleanup_machine() {
  reg_batch "reg delete \"$uninstall_key\" /f >nul 2>nul" >/dev/null || true
  rm -rf "$(programs_folder)/$menu"
}

prepare() {
  umount "$work/full" 2>/dev/null || true  # left mounted by an interrupted run
  rm -rf "$work"
  mkdir -p "$src" "$dst"
  cp "$bin/setupkit.exe" "$src/"
  # Without a window manager Wine waits two seconds for each managed window it hides.
  local out
  out=$(reg_batch \
    "reg add \"HKCU\\Software\\Wine\\AppDefaults\\setupkit.exe\\X11 Driver\" /v Managed /d N /f >nul" \
    "reg delete \"$uninstall_key\" /f >nul 2>nul" \
    "reg query \"$shell_folders\" /v Programs")
  programs=$(unixpath "$(reg_value "$out" Programs)")
  [ -n "$programs" ] || { echo "no Programs folder in the registry" >&2; exit 1; }
  rm -rf "$programs/$menu"
}

scenario_install() {
  mkdir -p "$src/docs/more"
  printf 'program' >"$src/Pictavia.exe"
  printf 'guide' >"$src/docs/guide.txt"
  printf 'notes' >"$src/docs/more/notes.txt"
  : >"$src/empty.dat"
  head -c 100003 /dev/urandom >"$src/big.bin"
  printf 'new' >"$src/locked.txt"
  printf 'uninstaller' >"$src/SkE2EUninst.exe"
  cp "$bin/setupkit_probe.exe" "$src/probe.exe"
  mkdir -p "$dst/Product"
  printf 'old' >"$dst/Product/locked.txt"
  chmod 444 "$dst/Product/locked.txt"
  write_log "C:\\PROGRAMME\\$product" "$menu" \
    Pictavia.exe "Pictavia" 'docs\guide.txt' 'NEIN!' 'docs\more\notes.txt' 'Notes' \
    empty.dat 'NEIN!' big.bin 'NEIN!' locked.txt 'NEIN!' SkE2EUninst.exe 'DEINST!' \
    probe.exe 'EXEC!'
  local d s
  d="$(winpath "$dst")\\Product\\"
  s="$(winpath "$src")\\"
  play "dest=${d%\\}" "click=Next >"
  expect_report \
    "box: Error | Error while copying the file \\r\\n${s}locked.txt\\r\\n to \\r\\n${d}locked.txt !" \
    "box: Installation finished | The installation is finished!" \
    "exit: 0"

  for f in Pictavia.exe docs/guide.txt docs/more/notes.txt empty.dat big.bin; do
    cmp -s "$src/$f" "$dst/Product/$f" || fail "$f not installed byte for byte"
  done
  [ "$(cat "$dst/Product/locked.txt")" = old ] || fail "read-only file was replaced"
  local windows
  windows=$(windows_folder)
  cmp -s "$src/SkE2EUninst.exe" "$windows/SkE2EUninst.exe" || fail "uninstaller not in the Windows folder"
  [ ! -e "$dst/Product/SkE2EUninst.exe" ] || fail "uninstaller copied to the destination too"
  rm -f "$windows/SkE2EUninst.exe"

  local entry expected_uninstall="C:\\windows\\SkE2EUninst.exe \"${d}\""
  entry=$(wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r')
  [ "$(reg_value "$entry" DisplayName)" = "$product" ] || fail "DisplayName: $entry"
  [ "$(reg_value "$entry" UninstallString)" = "$expected_uninstall" ] ||
    fail "UninstallString: $(reg_value "$entry" UninstallString) != $expected_uninstall"
  # The linked program has no version resource: no version or publisher, the rest as ever.
  [ "$(reg_value "$entry" DisplayIcon)" = "${d}Pictavia.exe" ] || fail "DisplayIcon: $entry"
  [ "$(reg_value "$entry" InstallLocation)" = "$d" ] || fail "InstallLocation: $entry"
  local kib
  kib=$(cd "$src" &&
    stat -c %s Pictavia.exe docs/guide.txt docs/more/notes.txt empty.dat big.bin probe.exe | sum_kib)
  [ "$(reg_dword "$entry" EstimatedSize)" = "$kib" ] || fail "EstimatedSize: $entry ($kib KiB installed)"
  grep -qE 'DisplayVersion|Publisher' <<<"$entry" && fail "a version from no version resource: $entry"

  local menu_dir
  menu_dir="$(programs_folder)/$menu"
  expect_link "$menu_dir/Pictavia.lnk" "${d}Pictavia.exe"
  expect_link "$menu_dir/Notes.lnk" "${d}docs\\more\\notes.txt"
  [ ! -e "$menu_dir/Uninstall.lnk" ] || fail "machine-wide run made Uninstall.lnk"
  # The probe tells when the shell started it; every link must be older than that.
  for _ in $(seq 50); do [ -s "$dst/Product/opened.txt" ] && break; sleep 0.1; done
  local started
  started=$(sed -n 's/^started \([0-9]*\).*/\1/p' "$dst/Product/opened.txt" 2>/dev/null)
  [ -n "$started" ] || fail "the marked file was not opened"
  for link in Pictavia.lnk Notes.lnk; do
    grep -qxF "$menu\\$link" <(tr -d '\r' <"$dst/Product/opened.txt" 2>/dev/null) ||
      fail "$link missing from the menu the opened file saw"
    [ -f "$menu_dir/$link" ] && (($(stat -c %.9Y "$menu_dir/$link" | tr -d .) <= ${started:-0})) ||
      fail "$link was written after the marked file was opened"
  done
  cleanup_machine
}

scenario_corrupted() {
  printf 'Lumaro Setupkit 2.0 - Install.log\n' >"$src/Install.log"
  play
  expect_report \
    "box: Installation canceled! | The file Install.log is corrupted! The installation can not be done!\\r\\nLine 1: lines end with LF instead of CR LF." \
    "exit: 0"
}

scenario_unsafe() {
  printf 'x' >"$src/evil.txt"
  write_log "$product" "$menu" 'evil.txt' '..\..\Startup\Evil' '..\evil.txt' 'NEIN!'
  play
  expect_report \
    "box: Installation canceled! | The file Install.log is corrupted! The installation can not be done!\\r\\nLine 9: the shortcut name \"..\\..\\Startup\\Evil\" must stay inside the product's Start-menu folder." \
    "exit: 0"
  [ ! -e "$(programs_folder)/$menu" ] || fail "menu folder made"
}

scenario_cancel() {
  printf 'a' >"$src/a.txt"
  write_log "$product" "$menu" a.txt 'A'
  play "dest=$(winpath "$dst")\\Product" "click=Cancel" "click=Cancel" answer=No answer=Yes
  expect_report \
    "box: Quit program | Do you really want to quit the program?" \
    "box: Quit program | Do you really want to quit the program?" \
    "exit: 0"
  [ -z "$(ls -A "$dst")" ] || fail "cancel changed the destination"
  [ ! -e "$(programs_folder)/$menu" ] || fail "cancel made the menu folder"
}

scenario_close() {
  printf 'a' >"$src/a.txt"
  write_log "$product" "$menu" a.txt 'A'
  play "dest=$(winpath "$dst")\\Product" close
  expect_report "exit: 0"
  [ -z "$(ls -A "$dst")" ] || fail "close box changed the destination"
  [ ! -e "$(programs_folder)/$menu" ] || fail "close box made the menu folder"
}

scenario_apperror() {
  # A key name longer than the registry takes: the uninstall entry cannot be written.
  printf 'u' >"$src/SkE2EErr.exe"
  write_log "$(printf 'k%.0s' $(seq 238))" "$menu" SkE2EErr.exe 'DEINST!'
  play "dest=$(winpath "$dst")\\Product" "click=Next >"
  expect_report \
    "box: Application Error | Failed to set data for 'DisplayName'" \
    "exit: 1"
  rm -f "$(windows_folder)/SkE2EErr.exe"
}

scenario_diskfull() {
  # A 64 KiB file system as drive S:, so that a copy runs out of space midway.
  mkdir -p "$work/full"
  if ! mount -t tmpfs -o size=64k setupkit-e2e "$work/full" 2>/dev/null; then
    echo "SKIP: cannot mount a small file system here"
    exit 77
  fi
  drive="$WINEPREFIX/dosdevices/s:"
  trap 'rm -f "$drive"; umount "$work/full" 2>/dev/null || true' EXIT
  ln -sfn "$work/full" "$drive"
  printf 'small' >"$src/small.txt"
  head -c 200000 /dev/urandom >"$src/big.bin"
  printf 'after' >"$src/after.txt"
  write_log "$product" "$menu" small.txt 'NEIN!' big.bin 'NEIN!' after.txt 'NEIN!'
  local s
  s="$(winpath "$src")\\"
  play 'dest=S:\Product' "click=Next >"
  expect_report \
    "box: Error | Error while copying the file \\r\\n${s}big.bin\\r\\n to \\r\\nS:\\Product\\big.bin !" \
    "box: Installation finished | The installation is finished!" \
    "exit: 0"
  [ "$(cat "$work/full/Product/small.txt")" = small ] || fail "file before the full one missing"
  [ ! -e "$work/full/Product/big.bin" ] || fail "a cut-off big.bin was left behind"
  [ "$(cat "$work/full/Product/after.txt")" = after ] || fail "the run did not go on"
  rm -rf "$(programs_folder)/$menu"
}

# Descriptions that once were cut, misread or hung the run: each refused before anything
# changes, with the true reason.
scenario_refused_log() {
  local corrupted='box: Installation canceled! | The file Install.log is corrupted! The installation can not be done!\r\n'
  local long_folder
  long_folder="$(printf 'a%.0s' $(seq 235))\\..x"
  printf 'b' >"$src/b"
  write_log "$long_folder" "$menu" b 'NEIN!'
  play
  expect_report "${corrupted}Line 4: the program folder \"$long_folder\" makes the destination folder longer than 255 characters." "exit: 0"
  [ ! -e "$WINEPREFIX/drive_c/Program Files/b" ] || fail "b was written beside the product folder"

  local device=' names a device of the system (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, CONIN$, CONOUT$), not a file.'
  local name
  for name in COM1 COM1.txt 'sub\COM1' AUX CON 'CONIN$' NUL lpt9.log 'nul .txt'; do
    write_log "$product" "$menu" "$name" 'NEIN!'
    play
    expect_report "${corrupted}Line 8: the file name \"$name\"$device" "exit: 0"
  done
  write_log "$product" "$menu" b 'COM1'
  play
  expect_report "${corrupted}Line 9: the shortcut name \"COM1\"$device" "exit: 0"

  name=$(printf 'n%.0s' $(seq 100))
  : >"$src/$name"
  write_log "$product" "$menu" "$name" 'NEIN!'
  play
  expect_report "${corrupted}Line 8: the file name is 100 characters long; at most 99 are allowed." "exit: 0"

  for count in -1 0x7FFFFFFF; do
    sed -i "7s/.*/$count\r/" "$src/Install.log"
    play
    case $count in
      -1) expect_report "${corrupted}Line 7: the entry count -1 is negative." "exit: 0" ;;
      *) expect_report "${corrupted}Line 7: the entry count 2147483647 is above the limit of 200." "exit: 0" ;;
    esac
  done
  [ -z "$(ls -A "$dst")" ] || fail "a refused description changed the destination: $(ls -A "$dst")"
  [ ! -e "$(programs_folder)/$menu" ] || fail "a refused description made the menu folder"
}

# An install record that cannot be written is a failed installation, not a finished one.
scenario_record_fails() {
  printf 'a' >"$src/a.txt"
  write_log "$product" "$menu" a.txt 'NEIN!'
  mkdir -p "$dst/Product/Uninstall.dat"  # a folder where the record goes
  local d
  d="$(winpath "$dst")\\Product\\"
  play "dest=${d%\\}" "click=Next >"
  expect_report \
    "box: Installation failed! | The installation record ${d}Uninstall.dat can not be written, so the uninstall program could not remove this installation. The installation has failed!" \
    "exit: 1"
  rm -rf "$(programs_folder)/$menu"
}

# --- the release package, installed, started and uninstalled as a user would ---

unpack_package() {
  local zip
  zip=$(ls "$bin"/../dist/Pictavia-*.zip 2>/dev/null | head -n 1)
  [ -f "$zip" ] || { echo "no release package beside $bin (build the dist target)" >&2; exit 1; }
  unzip -q "$zip" -d "$work/pkg"
  src=$(realpath "$(ls -d "$work"/pkg/Pictavia-*)")
  uninstall_key='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Pictavia'
  menu=Pictavia
  rm -rf "$programs/$menu"
}


wait_until_gone() {  # the uninstaller's own file goes just after it has ended
  for _ in $(seq 100); do [ -e "$1" ] || return 0; sleep 0.1; done
  fail "$1 is still there"
}

check_installed_package() {  # installation folder (host path), Windows path of it
  local inst=$1
  for f in pictavia.exe Bildkit.dll Demo/sunset.jpg Demo/stripes.tif Demo/Demo.pdf \
           fonts/DejaVuSans.ttf fonts/DroidSansFallbackFull.ttf fonts/NanumGothic.ttf \
           fonts/DejaVuSans-copyright.txt avcodec-59.dll avformat-59.dll avutil-57.dll \
           swresample-4.dll libopenh264.dll libwinpthread-1.dll licenses/FFmpeg-LGPL-2.1.txt \
           licenses/openh264-LICENSE.txt; do
    cmp -s "$src/$f" "$inst/$f" || fail "$f not installed byte for byte"
  done
  [ -f "$inst/Uninstall.dat" ] || fail "no install record"
  expect_link "$programs/$menu/Pictavia.lnk" "$2pictavia.exe"
}

# A link's target as lnkinfo reads it, started as the shell would start it: no arguments.
link_target() {
  lnkinfo "$1" 2>/dev/null | sed -n 's/^\s*Local path\s*:\s*//p' | head -n 1
}

# The editor started through its Start-menu link shows its main window.
start_through_link() {
  autopilot "$(link_target "$programs/$menu/Pictavia.lnk")" await=TMainForm
  grep -qx 'window: TMainForm | Lumaro Pictavia 1.0' "$work/run.txt" ||
    { fail "the editor's main window did not appear"; cat "$work/run.txt" >&2; }
}

# The default value of a key below <root>\Software\Classes as Wine's reg.exe reads it;
# "(none)" when the key is missing.
class_default() {  # HKLM|HKCU, key
  local out
  out=$(wine reg query "$1\\Software\\Classes\\$2" /ve 2>/dev/null | tr -d '\r') || { echo "(none)"; return; }
  sed -n 's/^ *([^)]*) *REG_SZ *//p' <<<"$out"
}
offers_pictavia() {  # HKLM|HKCU: .pdi's "Open with" list names the product's type
  wine reg query "$1\\Software\\Classes\\.pdi\\OpenWithProgids" /v Pictavia.Project >/dev/null 2>&1
}
forget_file_types() {
  local root
  for root in HKLM HKCU; do
    reg_batch "reg delete \"$root\\Software\\Classes\\.pdi\" /f >nul 2>nul" \
              "reg delete \"$root\\Software\\Classes\\Pictavia.Project\" /f >nul 2>nul" >/dev/null || true
  done
}

check_project_type() {  # HKLM|HKCU, installation folder (Windows path)
  [ "$(class_default "$1" Pictavia.Project)" = "Pictavia project" ] || fail "$1 Pictavia.Project: not described"
  [ "$(class_default "$1" 'Pictavia.Project\DefaultIcon')" = "${2}pictavia.exe,0" ] ||
    fail "$1 Pictavia.Project\DefaultIcon: $(class_default "$1" 'Pictavia.Project\DefaultIcon')"
  [ "$(class_default "$1" 'Pictavia.Project\shell\open\command')" = "\"${2}pictavia.exe\" \"%1\"" ] ||
    fail "$1 Pictavia.Project open command: $(class_default "$1" 'Pictavia.Project\shell\open\command')"
  offers_pictavia "$1" || fail "$1 .pdi does not offer Pictavia.Project in its Open with list"
}

# A project opened as a double-click opens it: the shell's default verb for .pdi starts
# the installed editor, whose title then names the project. The name has a space (the
# command's quotes) and a letter beyond ASCII (the editor's UTF-16 command line).
open_project_through_shell() {
  local project="$work/Zo"$'\xc3\xab'" at the harbour.pdi"  # UTF-8, as the host names files
  wine "$bin/pictavia-cli.exe" new "$(winpath "$project")" "$(winpath "$src/Demo/sunset.jpg")" \
    >/dev/null 2>"$work/cli.err" || { fail "pictavia-cli.exe could not make a project"; cat "$work/cli.err" >&2; }
  autopilot "--open=$(winpath "$project")" "await=TMainForm:Zo"
  LC_ALL=C grep -q '^window: TMainForm | Zo.* at the harbour\.pdi .* Lumaro Pictavia 1\.0$' "$work/run.txt" ||
    { fail "opening the project by its type did not show it in the editor"; cat "$work/run.txt" >&2; }
}

scenario_package() {
  forget_file_types
  unpack_package
  # The demo slideshow, exported when the package was made, is a sound PDF.
  qpdf --check "$src/Demo/Demo.pdf" >"$work/qpdf.txt" 2>&1 ||
    { fail "the package's Demo\\Demo.pdf does not pass qpdf --check"; cat "$work/qpdf.txt" >&2; }
  play "click=Next >"
  expect_report "box: Installation finished | The installation is finished!" "exit: 0"
  local inst="$WINEPREFIX/drive_c/Program Files/Pictavia" d='C:\Program Files\Pictavia\'
  local windows
  windows=$(windows_folder)
  check_installed_package "$inst" "$d"
  cmp -s "$src/uninstall.exe" "$windows/uninstall.exe" || fail "uninstaller not in the Windows folder"
  local entry
  entry=$(wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r')
  [ "$(reg_value "$entry" UninstallString)" = "C:\windows\uninstall.exe \"$d\"" ] ||
    fail "UninstallString: $entry"
  # What the list of installed programs shows: from pictavia.exe's version resource, read
  # here with the binutils' resource reader, and from the installed files.
  local resources
  resources=$(x86_64-w64-mingw32-windres -i "$src/pictavia.exe" -O rc 2>/dev/null | tr -d '\0')
  local version publisher
  version=$(sed -n 's/.*VALUE "ProductVersion", "\([^"]*\)".*/\1/p' <<<"$resources")
  publisher=$(sed -n 's/.*VALUE "CompanyName", "\([^"]*\)".*/\1/p' <<<"$resources")
  [ -n "$version" ] && [ -n "$publisher" ] || fail "no version resource read from pictavia.exe"
  [ "$(reg_value "$entry" DisplayName)" = Pictavia ] || fail "DisplayName: $entry"
  [ "$(reg_value "$entry" DisplayVersion)" = "$version" ] || fail "DisplayVersion: $entry"
  [ "$(reg_value "$entry" Publisher)" = "$publisher" ] || fail "Publisher: $entry"
  [ "$(reg_value "$entry" DisplayIcon)" = "${d}pictavia.exe" ] || fail "DisplayIcon: $entry"
  [ "$(reg_value "$entry" InstallLocation)" = "$d" ] || fail "InstallLocation: $entry"
  local kib
  kib=$(find "$inst" -type f ! -name Uninstall.dat -printf '%s\n' | sum_kib)
  [ "$(reg_dword "$entry" EstimatedSize)" = "$kib" ] || fail "EstimatedSize: $entry ($kib KiB installed)"
  [ "$(reg_dword "$entry" NoModify)" = 1 ] || fail "NoModify: $entry"
  [ "$(reg_dword "$entry" NoRepair)" = 1 ] || fail "NoRepair: $entry"
  start_through_link
  # Machine-wide: the project type below HKLM, .pdi pointed at it, nothing per user.
  check_project_type HKLM "$d"
  [ "$(class_default HKLM .pdi)" = Pictavia.Project ] || fail "HKLM .pdi: $(class_default HKLM .pdi)"
  [ "$(class_default HKCU Pictavia.Project)" = "(none)" ] || fail "a machine-wide install wrote HKCU"
  grep -q '^Type	HKLM	.pdi	Pictavia.Project' <(tr -d '\r' <"$inst/Uninstall.dat") ||
    fail "the install record lists no file type"
  open_project_through_shell

  printf 'mine' >"$inst/my notes.txt"
  printf 'changed' >>"$inst/ReadMe.txt"
  autopilot --uninstall-entry=Pictavia answer=Yes
  expect_report \
    "box: Lumaro Uninstall | Do you want to remove Pictavia 1.0.0 from this computer?\\r\\nFiles you have changed or added in ${d} are kept." \
    "box: Lumaro Uninstall | Pictavia 1.0.0 has been removed from this computer.\\r\\n\\r\\nChanged since the installation, so left in place:\\r\\n${d}ReadMe.txt\\r\\n\\r\\nNot installed by the setup program, so left in place:\\r\\n${d}my notes.txt\\r\\n\\r\\nThe folder ${d} stays with these files." \
    "exit: 0"
  wait_until_gone "$windows/uninstall.exe"
  [ ! -e "$inst/Demo/Demo.pdf" ] || fail "the demo slideshow is still installed"
  [ "$(cd "$inst" && find . -type f | sort | tr '\n' ' ')" = "./ReadMe.txt ./my notes.txt " ] ||
    fail "the installation folder holds more than the user's files: $(cd "$inst" && find .)"
  [ ! -e "$programs/$menu" ] || fail "the menu folder is still there"
  wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstall key is still there"
  [ "$(class_default HKLM .pdi)" = "(none)" ] || fail "HKLM .pdi is still there"
  [ "$(class_default HKLM Pictavia.Project)" = "(none)" ] || fail "HKLM Pictavia.Project is still there"
  [ -z "$(find "$windows" -maxdepth 1 -iname '*uninstall*' -o -maxdepth 1 -iname '*lumaro*')" ] ||
    fail "the Windows folder holds: $(find "$windows" -maxdepth 1 -iname '*uninstall*' -o -iname '*lumaro*')"
}

# A user without administrative rights: the product below the application-data folder,
# removed through "Uninstall.lnk", nothing in the registry or the Windows folder.
scenario_peruser() {
  forget_file_types
  # Another program already opens .pdi files for this user: it keeps them.
  reg_batch 'reg add "HKCU\Software\Classes\.pdi" /ve /d Other.Viewer /f >nul' \
            'reg add "HKCU\Software\Classes\Other.Viewer\shell\open\command" /ve /d "notepad.exe %%1" /f >nul' >/dev/null
  unpack_package
  cp "$bin/setupkit_user.exe" "$src/"
  program=setupkit_user.exe play "click=Next >"
  expect_report "box: Installation finished | The installation is finished!" "exit: 0"
  local out appdata
  out=$(reg_batch 'reg query "HKCU\Volatile Environment" /v APPDATA')
  appdata=$(reg_value "$out" APPDATA)
  local d="$appdata\\Pictavia\\" inst
  inst=$(unixpath "$appdata")/Pictavia
  check_installed_package "$inst" "$d"
  expect_link "$programs/$menu/Uninstall.lnk" "${d}uninstall.exe"
  wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "a per-user install wrote the uninstall key"
  [ ! -e "$(windows_folder)/uninstall.exe" ] || fail "a per-user install wrote to the Windows folder"
  check_project_type HKCU "$d"
  [ "$(class_default HKCU .pdi)" = Other.Viewer ] || fail "the other program lost .pdi: $(class_default HKCU .pdi)"
  [ "$(class_default HKLM Pictavia.Project)" = "(none)" ] || fail "a per-user install wrote HKLM"

  autopilot "$(link_target "$programs/$menu/Uninstall.lnk")" answer=Yes
  expect_report \
    "box: Lumaro Uninstall | Do you want to remove Pictavia 1.0.0 from this computer?\\r\\nFiles you have changed or added in ${d} are kept." \
    "box: Lumaro Uninstall | Pictavia 1.0.0 has been removed from this computer." \
    "exit: 0"
  wait_until_gone "$inst"
  [ ! -e "$programs/$menu" ] || fail "the menu folder is still there"
  [ "$(class_default HKCU Pictavia.Project)" = "(none)" ] || fail "HKCU Pictavia.Project is still there"
  offers_pictavia HKCU && fail "HKCU .pdi still offers Pictavia.Project"
  [ "$(class_default HKCU .pdi)" = Other.Viewer ] || fail "the uninstall took .pdi from the other program"
  [ "$(class_default HKCU 'Other.Viewer\shell\open\command')" = "notepad.exe %1" ] ||
    fail "the uninstall changed the other program's type"
  reg_batch 'reg delete "HKCU\Software\Classes\Other.Viewer" /f >nul' >/dev/null
  forget_file_types
}

# The unsafe descriptions of the package: each refused, or handled without touching
# anything of the system's; C:\windows\win.ini and notepad.exe stay byte for byte.
scenario_unsafe_package() {
  unpack_package
  local windows before_ini before_notepad
  windows=$(windows_folder)
  before_ini="$work/win.ini" before_notepad="$work/notepad.exe"
  cp "$windows/win.ini" "$before_ini"
  cp "$windows/notepad.exe" "$before_notepad"
  local corrupted='box: Installation canceled! | The file Install.log is corrupted! The installation can not be done!\r\n'
  cp "$src/uninstall.exe" "$src/win.ini"
  write_log "$product" "$menu" win.ini 'DEINST!'
  play
  expect_report "${corrupted}Line 8: the uninstall program \"win.ini\" must be a plain file name ending in .exe." "exit: 0"
  write_log "$product" "$menu" 'system32\uninstall.exe' 'DEINST!'
  play
  expect_report "${corrupted}Line 8: the uninstall program \"system32\\uninstall.exe\" must be a plain file name ending in .exe." "exit: 0"
  local startup='..\..\users\Public\Start Menu\Programs\Startup'
  write_log "$startup" "$menu" pictavia.exe 'NEIN!'
  play
  expect_report "${corrupted}Line 4: the program folder \"$startup\" must be a folder name: not empty, no drive, no leading backslash, no \"..\"." "exit: 0"
  write_log 'C:\PROGRAMME\' "$menu" pictavia.exe 'NEIN!'
  play
  expect_report "${corrupted}Line 4: the program folder \"\" must be a folder name: not empty, no drive, no leading backslash, no \"..\"." "exit: 0"

  # A foreign notepad.exe in the Windows folder is not replaced, nor registered.
  cp "$src/uninstall.exe" "$src/notepad.exe"
  write_log "$product" "$menu" notepad.exe 'DEINST!' pictavia.exe 'NEIN!'
  play "dest=$(winpath "$dst")\\absent\\deeper\\Product" "click=Next >"
  expect_report \
    "box: Error | The file C:\\windows\\notepad.exe already exists and is not an earlier copy of this product's uninstall program.\\r\\nIt stays as it is; the uninstall program is not installed." \
    "box: Installation finished | The installation is finished!" "exit: 0"
  cmp -s "$src/pictavia.exe" "$dst/absent/deeper/Product/pictavia.exe" ||
    fail "missing parent folders were not made"
  wine reg query "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product" >/dev/null 2>&1 &&
    fail "an uninstaller that was not installed was registered"

  # A destination that cannot be made stops the run before anything is registered.
  rm -rf "$programs/$menu"
  printf 'a file' >"$dst/file"
  write_log "$product" "$menu" uninstall.exe 'DEINST!' pictavia.exe 'NEIN!'
  play "dest=$(winpath "$dst")\\file\\Product" "click=Next >"
  expect_report \
    "box: Installation canceled! | The destination folder $(winpath "$dst")\\file\\Product\\ can not be created! The installation can not be done!" \
    "exit: 0"
  [ ! -e "$windows/uninstall.exe" ] || fail "uninstaller copied for a destination that cannot exist"
  [ ! -e "$programs/$menu" ] || fail "menu folder made for a destination that cannot exist"

  # The uninstaller refuses, with its reason, whatever is not an install record of its folder.
  local pkg
  pkg="$(winpath "$src")\\"
  autopilot "$(winpath "$src/uninstall.exe")"
  expect_report "box: Lumaro Uninstall | There is no installation record ${pkg}Uninstall.dat.\\r\\nNothing has been removed." "exit: 1"
  printf 'Lumaro Setupkit 2.0 - Uninstall.dat\r\nProduct\tP\r\nFolder\t%s\r\nFile\t1\t0000000000000000\t..\\..\\windows\\win.ini\r\n' \
    "$pkg" >"$src/Uninstall.dat"
  autopilot "$(winpath "$src/uninstall.exe")"
  expect_report "box: Lumaro Uninstall | The installation record ${pkg}Uninstall.dat is damaged (line 4: size, hash and a name inside its folder expected).\\r\\nNothing has been removed." "exit: 1"
  printf 'Lumaro Setupkit 2.0 - Uninstall.dat\r\nProduct\tP\r\nFolder\tC:\\windows\\\r\n' >"$src/Uninstall.dat"
  autopilot "$(winpath "$src/uninstall.exe")"
  expect_report "box: Lumaro Uninstall | The installation record ${pkg}Uninstall.dat belongs to the folder C:\\windows\\.\\r\\nNothing has been removed." "exit: 1"

  cmp "$before_ini" "$windows/win.ini" || fail "win.ini changed"
  cmp "$before_notepad" "$windows/notepad.exe" || fail "notepad.exe changed"
}

fnv1a64() {  # the install record's content hash of a file, in 16 upper-case hex digits
  od -An -v -tu1 "$1" | tr -s ' ' '\n' | sed '/^$/d' | {
    h=-3750763034362895579  # the FNV offset basis as a signed 64-bit number
    while read -r b; do h=$(( (h ^ b) * 1099511628211 )); done
    printf '%016X' "$h"
  }
}

# The uninstaller on a record made by hand: an unchanged listed file goes, a changed one
# stays, a folder the install made goes when empty, and an uninstall entry that starts the
# uninstall of another folder is kept.
scenario_uninstall_record() {
  local folder="$dst/Product" f
  mkdir -p "$folder/made"
  printf 'ours' >"$folder/ours.txt"
  printf 'also ours' >"$folder/made/inner.txt"
  printf 'before' >"$folder/changed.txt"
  f="$(winpath "$folder")\\"
  local key="SkE2E Record $scenario"
  {
    printf 'Lumaro Setupkit 2.0 - Uninstall.dat\r\nProduct\tRecord Test\r\nFolder\t%s\r\nKey\t%s\r\n' "$f" "$key"
    printf 'Dir\tmade\r\n'
    for name in ours.txt 'made\inner.txt' changed.txt; do
      printf 'File\t%d\t%s\t%s\r\n' "$(stat -c %s "$folder/${name//\\//}")" "$(fnv1a64 "$folder/${name//\\//}")" "$name"
    done
  } >"$folder/Uninstall.dat"
  printf 'after' >"$folder/changed.txt"
  reg_batch "reg add \"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$key\" /v UninstallString /d \"C:\\windows\\uninstall.exe \\\"D:\\Elsewhere\\\\\\\"\" /f >nul" >/dev/null
  cp "$bin/uninstall.exe" "$work/uninstall.exe"
  autopilot "$(winpath "$work/uninstall.exe")" answer=Yes  # started without argument: its own folder
  expect_report \
    "box: Lumaro Uninstall | There is no installation record $(winpath "$work")\\Uninstall.dat.\\r\\nNothing has been removed." \
    "exit: 1"
  cp "$bin/uninstall.exe" "$folder/uninstall.exe"
  autopilot "$(winpath "$folder/uninstall.exe")" answer=Yes
  expect_report \
    "box: Lumaro Uninstall | Do you want to remove Record Test from this computer?\\r\\nFiles you have changed or added in ${f} are kept." \
    "box: Lumaro Uninstall | Record Test has been removed from this computer.\\r\\n\\r\\nChanged since the installation, so left in place:\\r\\n${f}changed.txt\\r\\n\\r\\nNot installed by the setup program, so left in place:\\r\\n${f}uninstall.exe\\r\\n\\r\\nThe entry HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\${key} starts the uninstall of another folder and was kept.\\r\\n\\r\\nThe folder ${f} stays with these files." \
    "exit: 0"
  [ ! -e "$folder/ours.txt" ] || fail "an unchanged listed file stayed"
  [ ! -e "$folder/made" ] || fail "the emptied folder the install made stayed"
  [ "$(cat "$folder/changed.txt")" = after ] || fail "a changed file was touched"
  [ ! -e "$folder/Uninstall.dat" ] || fail "the record stayed"
  wine reg query "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$key" >/dev/null 2>&1 ||
    fail "the entry of another folder was removed"
  reg_batch "reg delete \"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$key\" /f >nul" >/dev/null
}

# A hand-made record of the folder $folder: head lines from the arguments, then one File
# line with the true size and hash of each host file given as name=host-path.
write_record() {  # menu-folder-or-empty key-or-empty name=path|Link:name=path|Type:fields...
  local menu_folder=$1 key=$2
  shift 2
  {
    printf 'Lumaro Setupkit 2.0 - Uninstall.dat\r\nProduct\tTampered\r\nFolder\t%s\r\n' "$f"
    [ -z "$key" ] || printf 'Key\t%s\r\n' "$key"
    [ -z "$menu_folder" ] || printf 'Menu\t%s\r\n' "$menu_folder"
    local item tag name path
    for item in "$@"; do
      tag=File
      case $item in
        Link:*) tag=Link item=${item#Link:} ;;
        Type:*) printf 'Type\t%s\r\n' "${item#Type:}"; continue ;;  # root TAB extension TAB ProgID
      esac
      name=${item%%=*} path=${item#*=}
      printf '%s\t%d\t%s\t%s\r\n' "$tag" "$(stat -L -c %s "$path")" "$(fnv1a64 "$path")" "$name"
    done
  } >"$folder/Uninstall.dat"
}

# Records edited to reach what the install did not make: through a link or junction, into
# another product's Start-menu folder, outside the Start menu, or the shared uninstaller
# that other entries still start. All of it stays; the refused lines are reported.
scenario_tampered_record() {
  local folder="$dst/Product" windows f
  windows=$(windows_folder)
  mkdir -p "$folder"
  f="$(winpath "$folder")\\"
  local ini_before="$work/win.ini"
  cp "$windows/win.ini" "$ini_before"
  printf 'ours' >"$folder/ours.txt"
  ln -s "$windows" "$folder/sys"
  ln -s "$windows/win.ini" "$folder/win.ini"
  # The system's own type for .txt, whose command starts no program of this folder.
  local txt_command txt_type
  txt_command=$(class_default HKLM 'txtfile\shell\open\command')
  txt_type=$(class_default HKLM .txt)
  write_record "" "" ours.txt="$folder/ours.txt" 'sys\win.ini'="$windows/win.ini" \
    win.ini="$windows/win.ini" "Type:HKLM"$'\t'".txt"$'\t'"txtfile"
  cp "$bin/uninstall.exe" "$folder/uninstall.exe"
  autopilot "$(winpath "$folder/uninstall.exe")" answer=Yes
  expect_report \
    "box: Lumaro Uninstall | Do you want to remove Tampered from this computer?\\r\\nFiles you have changed or added in ${f} are kept." \
    "box: Lumaro Uninstall | Tampered has been removed from this computer.\\r\\n\\r\\nNot installed by the setup program, so left in place:\\r\\n${f}sys\\r\\n${f}uninstall.exe\\r\\n\\r\\nListed in the installation record, but reached through a link or junction or not pointing into the installation folder, so left alone:\\r\\n${f}sys\\win.ini\\r\\n${f}win.ini\\r\\nHKEY_LOCAL_MACHINE\\Software\\Classes\\txtfile\\r\\n\\r\\nThe folder ${f} stays with these files." \
    "exit: 0"
  [ -n "$txt_command" ] && [ "$(class_default HKLM 'txtfile\shell\open\command')" = "$txt_command" ] ||
    fail "the system's txtfile type was changed: $(class_default HKLM 'txtfile\shell\open\command')"
  [ "$(class_default HKLM .txt)" = "$txt_type" ] || fail "the system's .txt changed: $(class_default HKLM .txt)"
  [ ! -e "$folder/ours.txt" ] || fail "the record's own file stayed"
  cmp -s "$ini_before" "$windows/win.ini" || fail "C:\\windows\\win.ini was removed through a link"
  [ -L "$folder/win.ini" ] || fail "the link itself was removed although the record was edited"
  rm -rf "$folder"

  # Another product's Start-menu folder, with the true size and hash of its link.
  mkdir -p "$src/other" "$folder"
  printf 'other' >"$src/other.txt"
  local other_menu="SkE2E OtherApp" other_product="$product Other"
  product=$other_product write_log "$other_product" "$other_menu" other.txt 'Other'
  play "dest=$(winpath "$dst")\\Other" "click=Next >"
  expect_report "box: Installation finished | The installation is finished!" "exit: 0"
  local other_link="$programs/$other_menu/Other.lnk"
  [ -f "$other_link" ] || fail "the other product's link was not made"
  local programs_win
  programs_win=$(reg_value "$(reg_batch "reg query \"$shell_folders\" /v Programs")" Programs)
  write_record "$programs_win\\$other_menu\\" "" Link:Other.lnk="$other_link"
  cp "$bin/uninstall.exe" "$folder/uninstall.exe"
  autopilot "$(winpath "$folder/uninstall.exe")" answer=Yes
  expect_report \
    "box: Lumaro Uninstall | Do you want to remove Tampered from this computer?\\r\\nFiles you have changed or added in ${f} are kept." \
    "box: Lumaro Uninstall | Tampered has been removed from this computer.\\r\\n\\r\\nNot installed by the setup program, so left in place:\\r\\n${f}uninstall.exe\\r\\n\\r\\nListed in the installation record, but reached through a link or junction or not pointing into the installation folder, so left alone:\\r\\n$programs_win\\$other_menu\\Other.lnk\\r\\n\\r\\nThe folder ${f} stays with these files." \
    "exit: 0"
  [ -f "$other_link" ] || fail "the other product's link was removed"
  rm -rf "$programs/$other_menu" "$folder"

  # Start-menu folders outside the Start menu: the whole record is refused.
  local victim="$work/victim"
  mkdir -p "$victim" "$folder" "$WINEPREFIX/drive_c/EmptyVictim"
  printf 'victim' >"$victim/victim.lnk"
  cp "$bin/uninstall.exe" "$folder/uninstall.exe"
  local menu_folder
  for menu_folder in "$(winpath "$victim")\\" 'C:\EmptyVictim\'; do
    write_record "$menu_folder" "" Link:victim.lnk="$victim/victim.lnk"
    autopilot "$(winpath "$folder/uninstall.exe")" answer=Yes
    expect_report \
      "box: Lumaro Uninstall | The installation record ${f}Uninstall.dat can not be used: its Start-menu folder ${menu_folder} does not lie inside the Start menu's Programs folder.\\r\\nNothing has been removed." \
      "exit: 1"
  done
  [ -f "$victim/victim.lnk" ] || fail "a file outside the Start menu was removed"
  [ -d "$WINEPREFIX/drive_c/EmptyVictim" ] || fail "an empty folder outside the Start menu was removed"
  rm -rf "$folder"

  # The shared uninstaller stays while another entry starts it, however that spells it.
  local shared=SkE2EShared.exe key="SkE2E Tampered" list='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall'
  local spelling
  for spelling in \
    "/d \"\\\"C:\\windows\\$shared\\\" \\\"C:\\Other\\\"\"" \
    "/t REG_EXPAND_SZ /d \"%%SystemRoot%%\\SKE2ESHARED.EXE \\\"C:\\Other\\\"\""; do
    mkdir -p "$folder"
    printf 'ours' >"$folder/ours.txt"
    write_record "" "$key" ours.txt="$folder/ours.txt"
    cp "$bin/uninstall.exe" "$windows/$shared"
    reg_batch "reg add \"$list\\SkE2E Other\" /v UninstallString $spelling /f >nul" \
      "reg add \"$list\\$key\" /v UninstallString /d \"C:\\windows\\$shared \\\"${f}\\\\\"\" /f >nul" >/dev/null
    autopilot "--uninstall-entry=$key" answer=Yes
    expect_report \
      "box: Lumaro Uninstall | Do you want to remove Tampered from this computer?\\r\\nFiles you have changed or added in ${f} are kept." \
      "box: Lumaro Uninstall | Tampered has been removed from this computer." \
      "exit: 0"
    # The helper that would remove the program's own file runs as a copy in the temporary
    # folder: once none runs, the file's fate is settled.
    for _ in $(seq 100); do pgrep -f 'LumaroUninstall-' >/dev/null || break; sleep 0.1; done
    [ -f "$windows/$shared" ] || fail "the uninstaller another entry starts was removed ($spelling)"
    wine reg query "$list\\$key" >/dev/null 2>&1 && fail "the removed product's entry stayed"
    reg_batch "reg delete \"$list\\SkE2E Other\" /f >nul" >/dev/null
    rm -f "$windows/$shared"
  done
}

# Links crafted so that a check of one cut or one place of their target would take them
# for the product's: a target of the installation folder, a 240-character name and then
# ..\..\..\windows\notepad.exe (its first 260 characters lie inside), and a location path
# inside whose item list names C:\windows\notepad.exe. Both stay; a link whose places all
# name the installed program goes.
scenario_crafted_links() {
  # The folder's name is long enough that a cut at 260 characters falls inside the long name.
  local folder="$WINEPREFIX/drive_c/SkE2E Crafted Links" f='C:\SkE2E Crafted Links\'
  local long notepad='C:\windows\notepad.exe' menu_dir="$programs/$menu" programs_win
  long="${f}$(printf 'a%.0s' $(seq 240))\\..\\..\\..\\windows\\notepad.exe"
  rm -rf "$folder"
  mkdir -p "$folder" "$menu_dir"
  printf 'program' >"$folder/app.exe"
  local craft="$bin/setupkit_craftlink.exe"
  wine "$craft" "$(winpath "$menu_dir")\\Long.lnk" "$long" || fail "Long.lnk not made"
  wine "$craft" "$(winpath "$menu_dir")\\Mixed.lnk" "${f}app.exe" "$notepad" ||
    fail "Mixed.lnk not made"
  wine "$craft" "$(winpath "$menu_dir")\\Own.lnk" "${f}app.exe" "${f}app.exe" ||
    fail "Own.lnk not made"
  # What the links hold, as an independent reader sees it.
  expect_link "$menu_dir/Long.lnk" "$long"
  expect_link "$menu_dir/Mixed.lnk" "${f}app.exe"
  lnkinfo "$menu_dir/Mixed.lnk" 2>/dev/null | grep -qi 'notepad.exe' ||
    fail "Mixed.lnk's item list does not name notepad.exe"
  programs_win=$(reg_value "$(reg_batch "reg query \"$shell_folders\" /v Programs")" Programs)
  write_record "$programs_win\\$menu\\" "" app.exe="$folder/app.exe" \
    Link:Long.lnk="$menu_dir/Long.lnk" Link:Mixed.lnk="$menu_dir/Mixed.lnk" \
    Link:Own.lnk="$menu_dir/Own.lnk"
  cp "$bin/uninstall.exe" "$folder/uninstall.exe"
  autopilot "${f}uninstall.exe" answer=Yes  # started from the folder its record names
  expect_report \
    "box: Lumaro Uninstall | Do you want to remove Tampered from this computer?\\r\\nFiles you have changed or added in ${f} are kept." \
    "box: Lumaro Uninstall | Tampered has been removed from this computer.\\r\\n\\r\\nNot installed by the setup program, so left in place:\\r\\n${f}uninstall.exe\\r\\n\\r\\nListed in the installation record, but reached through a link or junction or not pointing into the installation folder, so left alone:\\r\\n$programs_win\\$menu\\Long.lnk\\r\\n$programs_win\\$menu\\Mixed.lnk\\r\\n\\r\\nThe folder ${f} stays with these files." \
    "exit: 0"
  [ -f "$menu_dir/Long.lnk" ] || fail "the link to ..\\..\\..\\windows\\notepad.exe was removed"
  [ -f "$menu_dir/Mixed.lnk" ] || fail "the link whose item list names notepad.exe was removed"
  [ ! -e "$menu_dir/Own.lnk" ] || fail "the product's own link stayed"
  [ ! -e "$folder/app.exe" ] || fail "the record's own file stayed"
  rm -rf "$folder" "$menu_dir"

  # A link the installer made through the shell's own link object goes with its product.
  printf 'program' >"$src/app.exe"
  write_log "$product" "$menu" app.exe 'App'
  play "dest=$(winpath "$dst")\\Product" "click=Next >"
  expect_report "box: Installation finished | The installation is finished!" "exit: 0"
  [ -f "$menu_dir/App.lnk" ] || fail "the installer made no link"
  cp "$bin/uninstall.exe" "$dst/Product/uninstall.exe"
  autopilot "$(winpath "$dst/Product/uninstall.exe")" answer=Yes
  [ ! -e "$menu_dir/App.lnk" ] || { fail "the installer's own link stayed"; cat "$work/run.txt" >&2; }
  [ ! -e "$dst/Product/app.exe" ] || fail "the installed program stayed"
  rm -rf "$menu_dir"
}

prepare
"scenario_$scenario"
if ((failures > 0)); then
  echo "setupkit e2e $scenario: $failures check(s) failed" >&2
  exit 1
fi
echo "setupkit e2e $scenario: all checks passed"
