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

. "$(dirname "$0")/xvfb_session.sh"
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
