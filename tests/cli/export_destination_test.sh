#!/usr/bin/env bash
# What an export does to its destination, as root in a private mount
# namespace (so a device node and a read-only folder can be made without
# touching the machine): a strict export with an unreadable picture leaves a
# file, a link, a pipe and a device exactly as they were; a read-only folder
# is reported as such. Usage: export_destination_test.sh PICTAVIA_CLI SCRATCH_FOLDER
# Exits 77 (skipped) when not root or without unshare.
set -uo pipefail
cli=$(realpath "$1")
dir=$2
if [ "${PICTAVIA_IN_NAMESPACE:-}" != 1 ]; then
  if [ "$(id -u)" != 0 ] || ! unshare -m --propagation private true 2>/dev/null; then
    echo "needs root and unshare -m"
    exit 77
  fi
  rm -rf "$dir" && mkdir -p "$dir" || exit 1
  PICTAVIA_IN_NAMESPACE=1 exec unshare -m --propagation private bash "$0" "$cli" "$(realpath "$dir")"
fi
cd "$dir" || exit 1
mkdir scratch readonly
mount -t tmpfs -o size=16m tmpfs scratch || exit 1
mount -t tmpfs -o ro,size=1m tmpfs readonly || exit 1
cd scratch || exit 1
failures=0
fail() { echo "FAIL: $*"; [ -f err.txt ] && cat err.txt; failures=$((failures + 1)); }

ppmmake rgb:ff/00/00 40 30 | pnmtopng >red.png
printf 'not a picture' >broken.jpg
"$cli" new show.pdi --allow-unreadable red.png broken.jpg >/dev/null || exit 1
"$cli" new good.pdi red.png >/dev/null || exit 1

printf 'the previous export' >file.pdf
printf 'the real file' >real.pdf
ln -s real.pdf link.pdf
mkfifo pipe.pdf
mknod device.pdf c 1 3  # the null device's numbers
describe() { stat -c '%F %t:%T %s' "$1"; }
before_device=$(describe device.pdf)
before_pipe=$(describe pipe.pdf)

strict() {  # strict DESTINATION: exit 1, the true message, nothing else
  # A pipe opened for writing would wait for a reader: the time limit tells.
  timeout 20 "$cli" export show.pdi "$1" --strict >out.txt 2>err.txt
  local status=$?
  [ "$status" = 1 ] || fail "$1: exit $status, expected 1"
  grep -qx "pictavia-cli: $1: not written: 1 picture(s) could not be read (broken.jpg); the file is left as it was" err.txt \
    || fail "$1: the message"
}
for destination in file.pdf link.pdf pipe.pdf device.pdf new.pdf; do
  strict "$destination"
done
[ "$(cat file.pdf)" = 'the previous export' ] || fail "the file was changed"
{ [ -L link.pdf ] && [ "$(readlink link.pdf)" = real.pdf ]; } || fail "the link was changed"
[ "$(cat real.pdf)" = 'the real file' ] || fail "the link's target was changed"
[ "$(describe pipe.pdf)" = "$before_pipe" ] || fail "the pipe was changed"
[ "$(describe device.pdf)" = "$before_device" ] || fail "the device node was changed"
[ ! -e new.pdf ] || fail "a strict export made new.pdf"
leftovers=$(ls -A | grep -v -x -e red.png -e broken.jpg -e show.pdi -e good.pdi -e file.pdf \
  -e real.pdf -e link.pdf -e pipe.pdf -e device.pdf -e out.txt -e err.txt)
[ -z "$leftovers" ] || fail "left beside the destinations: $leftovers"

# Complete exports still go into a device and through a link.
timeout 20 "$cli" export good.pdi device.pdf --strict 2>err.txt || fail "strict export into a device"
[ "$(describe device.pdf)" = "$before_device" ] || fail "a device is written, not replaced"
"$cli" export good.pdi link.pdf --strict 2>err.txt || fail "strict export through a link"
{ [ -L link.pdf ] && head -c 8 real.pdf | grep -q '%PDF-1.4'; } || fail "the link's target gets the PDF"

# A read-only folder is said to be one: no advice about a PDF reader.
for name in show.pdf show.html; do
  "$cli" export good.pdi "../readonly/$name" >out.txt 2>err.txt
  [ $? = 1 ] || fail "$name in a read-only folder: exit status"
  grep -qx "pictavia-cli: The file ../readonly/$name can not be created: Read-only file system" err.txt \
    || fail "$name in a read-only folder: the message"
done

cd .. && umount scratch readonly
if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "destinations kept; the messages say what happened"
