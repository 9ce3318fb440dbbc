#!/usr/bin/env bash
# Runs clang-tidy, with the checks in .clang-tidy, on C++ sources and fails
# when it finds anything:
#   scripts/tidy.sh               the sources changed against origin/main (or
#                                 HEAD~1 when there is no origin/main): commits
#                                 since the two parted, staged and unstaged
#                                 changes, and new files git does not ignore
#   scripts/tidy.sh --base REF    the sources changed against REF
#   scripts/tidy.sh FILE...       these files
# Only findings in those files are reported. A header is checked through a
# source that includes it: its own .cpp when there is one. The compile
# commands come from build/tidy (the tidy preset of CMakePresets.json),
# configured on each run and never built. Not part of scripts/test.sh.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
root=$PWD
usage="usage: $0 [--base REF] [FILE...]"

base=
named=()
while [ $# -gt 0 ]; do
  case $1 in
  --base) [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }; base=$2; shift 2 ;;
  --base=*) base=${1#--base=}; shift ;;
  -h | --help) sed -n '2,13p' "$root/scripts/tidy.sh"; exit 0 ;;
  -*) echo "$usage" >&2; exit 2 ;;
  *)
    f=$1
    [[ $f = /* ]] || f=$caller/$f
    f=$(realpath -m "$f")
    [[ $f = "$root"/* ]] || { echo "$1 is not in this source tree" >&2; exit 2; }
    [ -f "$f" ] || { echo "no such file: $1" >&2; exit 2; }
    named+=("${f#"$root"/}")
    shift
    ;;
  esac
done

if [ ${#named[@]} -gt 0 ]; then
  files=("${named[@]}")
else
  if [ -z "$base" ]; then
    if git rev-parse -q --verify origin/main >/dev/null; then base=origin/main; else base=HEAD~1; fi
  fi
  from=$(git merge-base "$base" HEAD) || { echo "no common commit with $base" >&2; exit 2; }
  mapfile -t files < <({
    git diff --name-only --diff-filter=d "$from" --
    git ls-files --others --exclude-standard
  } | grep -E '^(src|tests|bench|fuzz)/.*\.(cpp|h|hpp|cc)$' | sort -u)
  if [ ${#files[@]} -eq 0 ]; then
    echo "No C++ sources changed against $base."
    exit 0
  fi
fi

scripts/deps.sh test
command -v clang-tidy >/dev/null || { echo "clang-tidy is not installed" >&2; exit 1; }

# Compile commands for every target: the program, tests, benchmarks and the
# fuzz targets' replay programs. Configured each time, so new files are in.
build=build/tidy
mkdir -p "$build"
if ! cmake --preset tidy >"$build/configure.log" 2>&1; then
  cat "$build/configure.log" >&2
  echo "Configuring $build failed." >&2
  exit 1
fi
db=$build/compile_commands.json
in_db() { grep -qF "\"file\": \"$root/$1\"" "$db"; }

# The files that include $1 by its path under src/ or tests/, or by its bare
# name from its own folder.
includers() {
  local include=${1#*/} dir
  dir=$(dirname "$1")
  {
    grep -rlF -e "#include \"$include\"" src tests bench fuzz || true
    grep -lF -e "#include \"$(basename "$1")\"" "$dir"/* 2>/dev/null || true
  } | grep -E '\.(cpp|h|hpp|cc)$' | sort -u
}
# A header's translation unit: the .cpp beside it, else the first compiled
# source that includes it, else one that includes a header that includes
# it, and so on.
unit_for_header() {
  local queue=("$1") seen=" $1 " h stem ext c
  while [ ${#queue[@]} -gt 0 ]; do
    h=${queue[0]}
    queue=("${queue[@]:1}")
    stem=${h%.*}
    for ext in cpp cc; do
      in_db "$stem.$ext" && { echo "$stem.$ext"; return 0; }
    done
    while IFS= read -r c; do
      [[ $seen == *" $c "* ]] && continue
      seen+="$c "
      case $c in
      *.h | *.hpp) queue+=("$c") ;;
      *) in_db "$c" && { echo "$c"; return 0; } ;;
      esac
    done < <(includers "$h")
  done
  return 1
}

units=()
filter=()
for f in "${files[@]}"; do
  filter+=("{\"name\":\"$root/$f\"}")
  case $f in
  *.h | *.hpp)
    if u=$(unit_for_header "$f"); then
      units+=("$u")
    else
      echo "skipped $f: no compiled source includes it" >&2
    fi
    ;;
  *)
    if in_db "$f"; then
      units+=("$f")
    else
      echo "skipped $f: it is in no target (not in $db)" >&2
    fi
    ;;
  esac
done
mapfile -t units < <(printf '%s\n' "${units[@]}" | sort -u | grep -v '^$' || true)
if [ ${#units[@]} -eq 0 ]; then
  echo "Nothing to check."
  exit 0
fi
# Findings are reported only in the files asked about, wherever they were
# found (a header's own lines, not those of the source that includes it).
line_filter="[$(IFS=,; echo "${filter[*]}")]"

out=$(mktemp -d /tmp/parlavox-tidy.XXXXXX)
trap 'rm -rf "$out"' EXIT
check() { # check INDEX FILE
  clang-tidy -p "$build" --quiet --warnings-as-errors='*' --header-filter='.*' \
    --line-filter="$line_filter" "$2" >"$out/$1.log" 2>&1 || echo "$2" >"$out/$1.failed"
}
jobs=$(nproc)
echo "clang-tidy on ${#units[@]} source(s) for ${#files[@]} file(s), $jobs at a time"
for i in "${!units[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  check "$i" "${units[$i]}" &
done
wait

failed=0
for i in "${!units[@]}"; do
  [ -e "$out/$i.failed" ] || continue
  failed=$((failed + 1))
  echo "== ${units[$i]}"
  grep -vE '^[0-9]+ (warning|error)s?( and [0-9]+ (warning|error)s?)? (generated|treated as errors)\.$' \
    "$out/$i.log" || true
done
if [ $failed -gt 0 ]; then
  echo "clang-tidy has findings in $failed of ${#units[@]} source(s) (checks: .clang-tidy)." >&2
  exit 1
fi
echo "No findings in ${#files[@]} file(s)."
