#!/usr/bin/env bash
# Checks for the native pictavia-cli that exports the package's demo slideshow. The stamp, when
# given, holds the tool's hash and is rewritten only when the tool changed: the package follows it.
#   host-cli-stamp.sh <pictavia-cli> [stamp]
set -euo pipefail
cli=$1 stamp=${2:-}
if [ ! -x "$cli" ]; then
  cat >&2 <<MSG
error: the release package exports the demo slideshow with the native pictavia-cli,
and there is none at $cli.
Build it first (from the source folder):
  cmake --preset native-release && cmake --build --preset native-release --target pictavia-cli
or point PICTAVIA_HOST_CLI at one: cmake --preset windows -DPICTAVIA_HOST_CLI=/path/to/pictavia-cli
MSG
  exit 1
fi
[ -n "$stamp" ] || exit 0
sha256sum <"$cli" >"$stamp.new"
if cmp -s "$stamp.new" "$stamp"; then rm "$stamp.new"; else mv "$stamp.new" "$stamp"; fi
