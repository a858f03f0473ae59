#!/usr/bin/env bash
# A private CUPS server with one cups-pdf queue as its default printer, for the
# printing tests. Leaves the system's own CUPS alone.
#   tools/start-cups.sh start DIR   starts it; DIR/env then holds CUPS_SERVER and
#                                   PICTAVIA_PDF_OUT (where the printed PDFs land)
#   tools/start-cups.sh stop DIR    stops it and removes what start made
# DIR and its parents must be reachable for the lp user, as the filters run as lp.
# cups-pdf reads its settings only from /etc/cups, so the queue gets a
# configuration file of its own there, named after the queue and removed on stop.
set -euo pipefail

action=${1:?start or stop}
dir=${2:?run folder}

queue_conf() { echo "/etc/cups/cups-pdf-$(cat "$dir/queue").conf"; }

stop() {
  if [ -f "$dir/cupsd.pid" ]; then
    kill "$(cat "$dir/cupsd.pid")" >/dev/null 2>&1 || true
  fi
  if [ -f "$dir/queue" ]; then
    rm -f "$(queue_conf)"
  fi
  rm -rf "$dir"
}

wait_for_socket() {
  for _ in $(seq 100); do
    [ -S "$dir/cups.sock" ] && lpstat -h "$dir/cups.sock" -r >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "start-cups: cupsd did not answer; see $dir/log/error_log" >&2
  return 1
}

start() {
  command -v cupsd >/dev/null && [ -x /usr/lib/cups/backend/cups-pdf ] || {
    echo "start-cups: cups and printer-driver-cups-pdf are needed (tools/install-deps.sh)" >&2
    return 1
  }
  rm -rf "$dir"
  mkdir -p "$dir"/{spool,cache,state,log,pdf,etc/ppd,tmp}
  dir=$(cd "$dir" && pwd)
  # Filters run as lp: the spool must be reachable for them.
  chmod 0755 "$dir" "$dir"/*
  chmod 1777 "$dir/tmp" "$dir/pdf"
  local queue="pictavia$$"
  echo "$queue" >"$dir/queue"

  cat >"$dir/etc/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
User lp
Group lp
SystemGroup root
CONF
  cat >"/etc/cups/cups-pdf-$queue.conf" <<CONF
Out $dir/pdf
AnonDirName $dir/pdf
Spool $dir/tmp
Log $dir/log
Grp lp
CONF
  cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
  echo $! >"$dir/cupsd.pid"
  wait_for_socket
  lpadmin -h "$dir/cups.sock" -p "$queue" -E -v "cups-pdf:/$queue" \
    -P /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
  lpadmin -h "$dir/cups.sock" -d "$queue"
  cat >"$dir/env" <<ENV
export CUPS_SERVER=$dir/cups.sock
export PICTAVIA_PDF_OUT=$dir/pdf
export PICTAVIA_PRINTER=$queue
ENV
}

case "$action" in
  start) start ;;
  stop) stop ;;
  *) echo "start-cups: start or stop" >&2; exit 2 ;;
esac
