# Sourced by the printing tests' runners: a run folder with a private CUPS
# server (tools/start-cups.sh) whose settings are in the environment, stopped
# and removed when the runner exits.
#   cups_session PREFIX   makes the run folder (its path in $run) and starts the server
#   cups_wait_idle        waits until every printed job has finished
cups_session() {
  local tools
  tools=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  run=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  chmod 0755 "$run"  # the CUPS filters run as lp and must reach the spool inside
  # shellcheck disable=SC2064  # the folders are known now
  trap "'$tools/start-cups.sh' stop '$run/cups'; rm -rf '$run'" EXIT
  "$tools/start-cups.sh" start "$run/cups"
  # shellcheck source=/dev/null
  . "$run/cups/env"
}

# cups-pdf may still be writing a page when its file appears; the queue is
# empty once every job has finished.
cups_wait_idle() {
  for _ in $(seq 600); do
    [ -z "$(lpstat -h "$CUPS_SERVER" -o)" ] && return 0
    sleep 0.1
  done
}
