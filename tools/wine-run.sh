#!/usr/bin/env bash
# CMake's cross-compiling emulator: runs a Windows program under Wine. Inside
# tools/with-wine.sh it uses that run's prefix; called alone it makes its own.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${PICTAVIA_WINE_SESSION:-}" ]; then
  exec "$here/with-wine.sh" "$here/wine-run.sh" "$@"
fi
exec wine "$@"
