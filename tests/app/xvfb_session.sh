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

# Each try takes a random display number above those desktops use, and the X
# server's lock file settles who gets it: a server whose number is taken ends
# at once, before it touches the other's socket, and the next try picks
# another number. (-displayfd takes no lock: two servers starting at the same
# moment can both settle on the lowest free number, and one then loses its
# socket.)
display=""
for _ in $(seq 10); do
  number=$((100 + RANDOM % 900))
  # -noreset: by default the server resets when its last client leaves, and
  # refuses connections meanwhile, which the program would meet right after
  # xdpyinfo below has left.
  Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do
    kill -0 "$xvfb_pid" 2>/dev/null || break
    if [ "$(tr -d ' \n' <"/tmp/.X$number-lock" 2>/dev/null)" = "$xvfb_pid" ] \
      && xdpyinfo -display ":$number" >/dev/null 2>&1; then
      display=":$number"
      break 2
    fi
    sleep 0.2
  done
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
done
[ -n "$display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

# A runtime folder of its own too: with the user's, the program would hand
# over to a Parlavox the user has running and end.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" DISPLAY="$display" QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
