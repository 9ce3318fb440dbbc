#!/usr/bin/env bash
# Fuzzes every parser with libFuzzer, one target after another:
#   scripts/fuzz.sh [SECONDS] [TARGET...]   (60 seconds a target by default;
#                                            every target unless some are named)
# Builds build/fuzz with clang, ASan and UBSan, seeds each target from the
# inputs in fuzz/seeds, the e-texts in ../shared/corpus (when present) and the
# installed WordNet files, and fails when any target finds an input that
# breaks its property; the path of each such input is printed. Keep a finding
# by copying it into fuzz/regressions/<target>/ with the fix: the test command
# replays that folder.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[[ $seconds =~ ^[0-9]+$ ]] || { echo "usage: $0 [SECONDS] [TARGET...]" >&2; exit 2; }

scripts/deps.sh fuzz
# The fuzz presets in CMakePresets.json: build/fuzz, clang, RelWithDebInfo,
# PARLAVOX_FUZZ=ON, -fsanitize=fuzzer-no-link,address,undefined.
build=build/fuzz
cmake --preset fuzz >/dev/null
targets=(book_chain prefs shelf feed dictd_index dictzip morphology)
if [ $# -gt 1 ]; then
  for t in "${@:2}"; do
    [[ " ${targets[*]} " == *" $t "* ]] || { echo "no fuzz target '$t' (${targets[*]})" >&2; exit 2; }
  done
  targets=("${@:2}")
fi
cmake --build --preset fuzz --target "${targets[@]/#/fuzz_}"

# A working corpus per target: what the fuzzer learns stays in build/fuzz.
seed() { # seed TARGET FILE...
  local dir=$build/corpus/$1
  shift
  mkdir -p "$dir"
  local f
  for f in "$@"; do [ -f "$f" ] && cp "$f" "$dir/" || true; done
}
span() { printf '\x00\x00\x00\x00\x40\x00\x00\x00\x10\x00\x00\x00'; } # offset 0, length 64, split 16
for t in "${targets[@]}"; do seed "$t" fuzz/seeds/"$t"/* fuzz/regressions/"$t"/*; done
if [ -d ../shared/corpus ]; then
  seed book_chain ../shared/corpus/*.txt
  seed shelf ../shared/corpus/*.txt
fi
# Seeds drawn from the system's dictionary go to their targets' folders, made
# here too when only some of the targets run.
mkdir -p "$build/corpus/dictd_index" "$build/corpus/morphology" "$build/corpus/dictzip"
if [ -f /usr/share/dictd/wn.index ]; then
  head -c 60000 /usr/share/dictd/wn.index >"$build/corpus/dictd_index/wn-head.index"
  tail -c 60000 /usr/share/dictd/wn.index | sed 1d >"$build/corpus/dictd_index/wn-tail.index"
fi
for exc in /usr/share/wordnet/{noun,verb,adj,adv}.exc; do
  [ -f "$exc" ] || continue
  { head -n 1 "$exc" | cut -d' ' -f1; head -c 30000 "$exc"; } >"$build/corpus/morphology/$(basename "$exc")"
done
for dz in tests/dictionary/fixtures/*.dict.dz; do
  { span; cat "$dz"; } >"$build/corpus/dictzip/$(basename "$dz")"
done

failed=()
for t in "${targets[@]}"; do
  findings=$build/findings/$t
  mkdir -p "$findings"
  echo "== fuzz_$t for $seconds s"
  log=$build/fuzz_$t.log
  if "$build/fuzz/fuzz_$t" "$build/corpus/$t" -max_total_time="$seconds" -max_len=65536 \
    -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "$log" || true
  else
    failed+=("$t")
    grep -E 'ERROR:|property failed|SUMMARY' "$log" | head -5 || true
    sed -n 's/.*Test unit written to \(.*\)$/reproducer: \1/p' "$log"
    echo "full log: $log"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Findings in: ${failed[*]}"
  exit 1
fi
echo "No findings in ${#targets[@]} targets."
