#!/usr/bin/env bash
# The real program under a real X server, with an e-text dragged onto it from
# another program: the X server carries the drag (XDND) from the drag
# source's window to Parlavox's, and the mouse is released over the book
# field, over an empty part of the window, or right after a last move from
# the empty part onto the field. The book is then made: the save window
# appears, and a title typed there and Return store the book on the
# (private, empty) bookshelf. The source either stays, as a file manager
# does, or ends as soon as its drag has ended, taking its data with it.
#   xvfb_drop_file_test.sh <parlavox> <xdnd_drag_source> field|empty|across stays|ends
set -uo pipefail
usage="usage: $0 <parlavox> <xdnd_drag_source> field|empty|across stays|ends"
program=${1:?$usage}
source_program=${2:?$usage}
where=${3:?$usage}
source_end=${4:?$usage}
case "$where" in field | empty | across) ;; *) echo "FAIL: no drop place '$where'"; exit 1 ;; esac
case "$source_end" in
  stays) source_args=() ;;
  ends) source_args=(--end-after-drag) ;;
  *) echo "FAIL: '$source_end' is neither stays nor ends"; exit 1 ;;
esac
[ -x "$source_program" ] || { echo "FAIL: the drag source $source_program is not built"; exit 1; }
for tool in Xvfb xdpyinfo xdotool; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/deps.sh test installs it)"; exit 1; }
done

. "$(dirname "$0")/xvfb_session.sh"
shelf="$HOME/Documents/My Bookshelf"
source_pid=""
source_log="$work/source.log"
stop_source() { [ -n "$source_pid" ] && kill -9 "$source_pid" 2>/dev/null; }
trap 'stop_source; cleanup' EXIT

# A small e-text with the web site's header and footer, in a folder of its
# own, as a download would be.
mkdir -p "$work/downloads"
etext="$work/downloads/pg99999-the-dropped-book.txt"
printf '%s\r\n' \
  "The Project Gutenberg eBook of The Dropped Book" \
  "" \
  "Title: The Dropped Book" \
  "" \
  "*** START OF THE PROJECT GUTENBERG EBOOK THE DROPPED BOOK ***" \
  "" \
  "It was a dark and stormy night; the rain fell in" \
  "torrents, except at occasional intervals." \
  "" \
  "Then the wind swept up the streets." \
  "" \
  "*** END OF THE PROJECT GUTENBERG EBOOK THE DROPPED BOOK ***" \
  "Licence text that is not part of the book." >"$etext"

# Waits for a visible window of process pid with this exact name (any name
# when empty); prints its id.
wait_for_window() {
  local pid=$1 name=$2 found=""
  for _ in $(seq 150); do
    if [ -n "$name" ]; then
      found=$(xdotool search --all --onlyvisible --pid "$pid" --name "^$name\$" 2>/dev/null | head -n 1)
    else
      found=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
    fi
    [ -n "$found" ] && { echo "$found"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

# Waits up to 20 s for a line in the drag source's output.
wait_for_source_line() {
  for _ in $(seq 100); do
    grep -q "$1" "$source_log" 2>/dev/null && return 0
    kill -0 "$source_pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

"$program" >"$work/app.log" 2>&1 &
app_pid=$!
main_window=$(wait_for_window "$app_pid" "") || fail "the main window did not appear: $(cat "$work/app.log")"
[ -d "$shelf" ] || fail "the bookshelf folder was not made"
[ -z "$(ls -A "$shelf")" ] || fail "the bookshelf is not empty at start: $(ls "$shelf")"

"$source_program" "$etext" "${source_args[@]}" >"$source_log" 2>&1 &
source_pid=$!
source_window=$(wait_for_window "$source_pid" "Drag Source") ||
  fail "the drag source's window did not appear: $(cat "$source_log")"
sleep 1 # both windows settled and painted

eval "$(xdotool getwindowgeometry --shell "$main_window")"
main_x=$X main_y=$Y main_w=$WIDTH main_h=$HEIGHT
eval "$(xdotool getwindowgeometry --shell "$source_window")"
from_x=$((X + WIDTH / 2)) from_y=$((Y + HEIGHT / 2))
echo "main window at ${main_x},${main_y} ${main_w}x${main_h}; drag source at ${X},${Y} ${WIDTH}x${HEIGHT}"
if [ "$from_x" -ge "$main_x" ] && [ "$from_x" -lt $((main_x + main_w)) ] &&
  [ "$from_y" -ge "$main_y" ] && [ "$from_y" -lt $((main_y + main_h)) ]; then
  fail "the drag source lies under the main window"
fi

# The book field spans the window below the menu bar; the controls sit along
# the bottom edge, and between the reading-aloud frame (left) and the find
# frame (right) there is bare window 40 pixels above that edge.
field_x=$((main_x + main_w / 2)) field_y=$((main_y + 150))
bare_x=$((main_x + 375)) bare_y=$((main_y + main_h - 40))
case "$where" in
  field) to_x=$field_x to_y=$field_y last_x=$((field_x + 2)) last_y=$((field_y + 2)) ;;
  empty) to_x=$bare_x to_y=$bare_y last_x=$((bare_x + 2)) last_y=$((bare_y + 2)) ;;
  across) to_x=$bare_x to_y=$bare_y last_x=$field_x last_y=$field_y ;;
esac
echo "dragging from ${from_x},${from_y} to ${to_x},${to_y}, dropping at ${last_x},${last_y}"

xdotool mousemove --sync "$from_x" "$from_y"
xdotool mousedown 1
wait_for_source_line "drag started" || fail "the drag did not start: $(cat "$source_log")"
# In steps, as a hand moves: the drag follows the pointer's motion, entering
# the main window on the way.
steps=20
for i in $(seq 1 "$steps"); do
  xdotool mousemove $((from_x + (to_x - from_x) * i / steps)) $((from_y + (to_y - from_y) * i / steps))
  sleep 0.05
done
# There the hand comes to rest, then makes a last move and lets go at once:
# the drop goes out before Parlavox has answered that move.
sleep 0.5
xdotool mousemove "$last_x" "$last_y" mouseup 1
wait_for_source_line "drag ended" || fail "the drag did not end: $(cat "$source_log")"
grep -q "drag ended: copy" "$source_log" || fail "the drop was not taken: $(cat "$source_log")"
if [ "$source_end" = ends ]; then
  for _ in $(seq 100); do kill -0 "$source_pid" 2>/dev/null || break; sleep 0.2; done
  kill -0 "$source_pid" 2>/dev/null && fail "the drag source did not end after its drag"
  wait "$source_pid" || fail "the drag source ended badly: $(cat "$source_log")"
  source_pid=""
fi

save=$(wait_for_window "$app_pid" "Save Book File") ||
  fail "no save window appeared after the drop: $(cat "$work/app.log")"
echo "save window $save"

# Typing replaces the offered title.
xdotool windowfocus --sync "$save" 2>/dev/null
xdotool type --delay 20 "Dropped Book"
xdotool key Return
# The pointer file is written last.
for _ in $(seq 100); do [ -f "$shelf/Dropped Book-Pointers.txt" ] && break; sleep 0.2; done
[ -f "$shelf/Dropped Book.txt" ] || fail "the book was not stored under the typed title: $(ls "$shelf")"
[ -f "$shelf/Dropped Book-Pointers.txt" ] || fail "no pointer file was stored"
grep -q "It was a dark and stormy night; the rain fell in torrents, except at occasional intervals." \
  "$shelf/Dropped Book.txt" || fail "the book is not the reflowed e-text: $(cat "$shelf/Dropped Book.txt")"
grep -q "Then the wind swept up the streets." "$shelf/Dropped Book.txt" || fail "the book's last paragraph is missing"
grep -q -e "PROJECT GUTENBERG" -e "Licence" "$shelf/Dropped Book.txt" && fail "the header or footer was kept"
xdotool search --all --onlyvisible --pid "$app_pid" --name "^Save Book File\$" >/dev/null 2>&1 &&
  fail "the save window is still open"
echo "PASS"
