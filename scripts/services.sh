#!/usr/bin/env bash
# Starts and stops the services the tests need, each recorded by process id
# in $PARLAVOX_SERVICES_DIR:
#   scripts/services.sh start | stop | start-speech
#
# start: a private PulseAudio server whose default sink is a null sink (the
# tests record its monitor), then speech-dispatcher speaking into it. The
# order matters: speech-dispatcher started before the audio server hangs.
# Clients find them through
#   PULSE_SERVER=unix:$PARLAVOX_SERVICES_DIR/pulse.sock
#   SPEECHD_ADDRESS=unix_socket:$PARLAVOX_SERVICES_DIR/speechd.sock
# Every wait is bounded; a service that does not come up is reported and
# start exits non-zero.
#
# start-speech: speech-dispatcher alone, on the same socket, once the audio
# server runs (a test that stopped speech-dispatcher brings it back with it).
set -uo pipefail
dir=${PARLAVOX_SERVICES_DIR:?set PARLAVOX_SERVICES_DIR}
pulse_socket=$dir/pulse.sock
speechd_socket=$dir/speechd.sock

# Waits up to $1 tenths of a second for the command that follows to succeed.
wait_for() {
  local tenths=$1
  shift
  for _ in $(seq "$tenths"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

start_pulseaudio() {
  command -v pulseaudio >/dev/null || { echo "services: pulseaudio is not installed" >&2; return 1; }
  # A runtime folder of its own, so a user's session server is never touched.
  local runtime=$dir/pulse-runtime
  mkdir -p "$runtime" && chmod 700 "$runtime"
  # -n: none of the default modules (no hardware, no suspend on idle).
  XDG_RUNTIME_DIR=$runtime timeout 10 pulseaudio -D -n --exit-idle-time=-1 --use-pid-file=yes \
    --log-target="file:$dir/pulseaudio.log" \
    -L "module-native-protocol-unix socket=$pulse_socket auth-anonymous=1" \
    -L "module-null-sink sink_name=parlavox_null sink_properties=device.description=Parlavox" \
    || { echo "services: pulseaudio did not start (see $dir/pulseaudio.log)" >&2; return 1; }
  wait_for 50 test -s "$runtime/pulse/pid" && cp "$runtime/pulse/pid" "$dir/1-pulseaudio.pid"
  export PULSE_SERVER=unix:$pulse_socket
  wait_for 50 timeout 2 pactl info || { echo "services: pulseaudio does not answer" >&2; return 1; }
  timeout 5 pactl set-default-sink parlavox_null >/dev/null
  # Loaded only by a default configuration, but a suspended sink gives the
  # recorder nothing; make sure.
  timeout 5 pactl unload-module module-suspend-on-idle >/dev/null 2>&1
  return 0
}

start_speech_dispatcher() {
  command -v speech-dispatcher >/dev/null ||
    { echo "services: speech-dispatcher is not installed" >&2; return 1; }
  local runtime=$dir/speechd-runtime
  mkdir -p "$runtime" "$dir/speechd-log" && chmod 700 "$runtime"
  # A socket left by a server that was killed would make it refuse to start.
  rm -f "$speechd_socket"
  # -t 0: stays up without clients between tests.
  XDG_RUNTIME_DIR=$runtime PULSE_SERVER=unix:$pulse_socket timeout 15 \
    speech-dispatcher -d -t 0 -c unix_socket -S "$speechd_socket" -P "$dir/2-speech-dispatcher.pid" \
    -L "$dir/speechd-log" >"$dir/speechd.out" 2>&1 ||
    { echo "services: speech-dispatcher did not start (see $dir/speechd.out)" >&2; return 1; }
  wait_for 50 test -S "$speechd_socket" ||
    { echo "services: speech-dispatcher opened no socket" >&2; return 1; }
  return 0
}

stop_all() {
  # Last started, first stopped: speech-dispatcher before its audio server.
  local pidfile pid pidfiles
  mapfile -t pidfiles < <(printf '%s\n' "$dir"/*.pid | sort -r)
  for pidfile in "${pidfiles[@]}"; do
    [ -e "$pidfile" ] || continue
    pid=$(cat "$pidfile")
    if [[ $pid =~ ^[0-9]+$ ]]; then
      kill "$pid" 2>/dev/null
      for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -9 "$pid" 2>/dev/null
    fi
    rm -f "$pidfile"
  done
}

case "${1:-}" in
start)
  mkdir -p "$dir"
  start_pulseaudio && start_speech_dispatcher || exit 1
  ;;
start-speech)
  [ -S "$pulse_socket" ] || { echo "services: the audio server is not running" >&2; exit 1; }
  start_speech_dispatcher || exit 1
  ;;
stop) stop_all ;;
*) echo "usage: $0 start|stop|start-speech" >&2; exit 2 ;;
esac
