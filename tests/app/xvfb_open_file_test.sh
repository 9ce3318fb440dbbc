#!/usr/bin/env bash
# The real program under a real X server, started as a file manager's "Open
# With" starts it: `parlavox FILE` reaches the save window with the e-text's
# title offered, Return stores the book, and a second start with another file
# hands it to the running window (which then asks about the loaded book)
# instead of opening a second window.
#   xvfb_open_file_test.sh <path to parlavox> <corpus folder>
# Ends with 77 (skipped) when the corpus is missing.
set -uo pipefail
program=${1:?usage: $0 <parlavox> <corpus folder>}
corpus=${2:?usage: $0 <parlavox> <corpus folder>}
first_file="$corpus/pg69030-the-girl-in-the-crowd.txt"
second_file="$corpus/pg11-alice-in-wonderland.txt"
[ -f "$first_file" ] && [ -f "$second_file" ] || { echo "SKIP: corpus not found"; exit 77; }
for tool in Xvfb xdpyinfo xdotool; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/deps.sh test installs it)"; exit 1; }
done

. "$(dirname "$0")/xvfb_session.sh"
shelf="$HOME/Documents/My Bookshelf"

# Waits for a visible window of the program with this exact name.
wait_for_window() {
  local name=$1 found=""
  for _ in $(seq 150); do
    found=$(xdotool search --all --onlyvisible --pid "$app_pid" --name "^$name\$" 2>/dev/null | head -n 1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    kill -0 "$app_pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

(cd "$corpus" && exec "$program" "$(basename "$first_file")") >"$work/app.log" 2>&1 &
app_pid=$!
save=$(wait_for_window "Save Book File") || fail "no save window appeared: $(cat "$work/app.log")"
echo "save window $save"

# A second start with another file ends at once, without a window of its own.
start=$(date +%s)
timeout 30 "$program" "$second_file" >"$work/second.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "the second start ended with $status: $(cat "$work/second.log")"
echo "second start ended after $(( $(date +%s) - start )) s"
[ -S "$XDG_RUNTIME_DIR/parlavox.socket" ] || fail "no socket in the runtime folder"

# Return takes the offered title.
xdotool windowfocus --sync "$save" 2>/dev/null
xdotool key Return
# The pointer file is written last.
for _ in $(seq 100); do [ -f "$shelf/The girl in the crowd-Pointers.txt" ] && break; sleep 0.2; done
[ -f "$shelf/The girl in the crowd.txt" ] || fail "the book was not stored under its offered title: $(ls "$shelf")"
grep -q "^0	0$" "$shelf/The girl in the crowd-Pointers.txt" || fail "bad pointer file"
head -c 300 "$shelf/The girl in the crowd.txt" | grep -q "The Girl in the Crowd" || fail "the book text is not the e-text's"

# The handed-over file comes next: the running window asks about the book
# now loaded.
question=$(wait_for_window "Parlavox") || fail "the handed-over file was not taken up"
echo "question window $question"
[ "$(xdotool search --all --onlyvisible --pid "$app_pid" --name "^Save Book File\$" | wc -l)" -eq 0 ] ||
  fail "a save window is still open"

kill -TERM "$app_pid"
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end after SIGTERM"
app_pid=""
grep -q "^#CurrentBook The girl in the crowd.txt$" "$XDG_CONFIG_HOME/parlavox2.txt" ||
  fail "the new book is not the current book: $(cat "$XDG_CONFIG_HOME/parlavox2.txt")"
echo "PASS"
