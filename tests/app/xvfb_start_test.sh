#!/usr/bin/env bash
# Starts the real program under a real X server (Xvfb) with a fresh HOME:
# its window must appear and show something, and an orderly end (SIGTERM, as
# at logout) must write the preferences file with its three lines.
#   xvfb_start_test.sh <path to parlavox>
set -uo pipefail
program=${1:?usage: $0 <parlavox>}
for tool in Xvfb xdpyinfo xdotool xwininfo xwd convert; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/deps.sh test installs it)"; exit 1; }
done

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
"$program" >"$work/app.log" 2>&1 &
app_pid=$!

window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended at start: $(cat "$work/app.log")"
  sleep 0.2
done
[ -n "$window" ] || fail "no window appeared within 20 s"

width=$(xwininfo -id "$window" | awk '/Width:/ {print $2}')
height=$(xwininfo -id "$window" | awk '/Height:/ {print $2}')
echo "window $window: ${width}x${height}"
[ "$width" -ge 670 ] && [ "$height" -ge 550 ] || fail "window smaller than 670x550"
[ -d "$HOME/Documents/My Bookshelf" ] || fail "the bookshelf folder was not made"

sleep 1 # let the window paint
xwd -root -display "$display" -silent >"$work/shot.xwd" || fail "screenshot failed"
spread=$(convert "$work/shot.xwd" -format '%[fx:standard_deviation]' info:)
echo "screenshot spread $spread"
awk -v s="$spread" 'BEGIN { exit !(s > 0.02) }' || fail "the screenshot is blank"

kill -TERM "$app_pid"
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end after SIGTERM"
wait "$app_pid"; status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/app.log")"

prefs="$XDG_CONFIG_HOME/parlavox2.txt"
[ -f "$prefs" ] || fail "no preferences file was written"
cat "$prefs"
[ "$(wc -l <"$prefs")" -eq 3 ] || fail "the preferences file does not hold three lines"
grep -q '^#Window1Position 50,10,[0-9]*,[0-9]*$' "$prefs" || fail "bad window line"
grep -q '^#TextFontSize 18$' "$prefs" || fail "bad font size line"
grep -q '^#CurrentBook $' "$prefs" || fail "bad current book line"
echo "PASS"
