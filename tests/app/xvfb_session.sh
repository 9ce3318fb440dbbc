# Sourced by the tests that run the real program under a real X server: a
# private work folder, an Xvfb of their own, and a fresh HOME and runtime
# folder, all gone on exit. Leaves $work and $display, fail(), and app_pid
# for the test to set to the program it starts (killed on exit).

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null
  # Waited for, so that the next test finds the display free.
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Xvfb picks a display number nobody uses and writes it to fd 3, so that
# tests started at the same time never take the same display.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
for _ in $(seq 50); do
  [ -s "$work/display" ] && display=":$(head -n 1 "$work/display")" && break
  sleep 0.2
done
[ -n "$display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
xdpyinfo -display "$display" >/dev/null 2>&1 || fail "Xvfb does not answer: $(cat "$work/xvfb.log")"

# A runtime folder of its own too: with the user's, the program would hand
# over to a Parlavox the user has running and end.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" DISPLAY="$display" QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
