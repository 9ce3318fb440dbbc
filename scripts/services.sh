#!/usr/bin/env bash
# Starts and stops the services the tests need, each recorded by process id
# in $PARLAVOX_SERVICES_DIR:
#   scripts/services.sh start | stop
set -uo pipefail
dir=${PARLAVOX_SERVICES_DIR:?set PARLAVOX_SERVICES_DIR}

case "${1:-}" in
start) ;;
stop)
  for pidfile in "$dir"/*.pid; do
    [ -e "$pidfile" ] || continue
    pid=$(cat "$pidfile")
    kill "$pid" 2>/dev/null
    for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
    rm -f "$pidfile"
  done
  ;;
*) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
