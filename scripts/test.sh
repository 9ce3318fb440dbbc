#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, starts the services the tests need, runs every
# test through CTest and stops the services again.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
scripts/deps.sh test
# Unformatted sources fail the run, after the tests have run and reported.
format_status=0
mkdir -p build
scripts/check-format.sh >build/format.log 2>&1 || format_status=$?
# The asan presets in CMakePresets.json: build/asan, Ninja, Debug,
# PARLAVOX_SANITIZE=ON; everything is built.
cmake --preset asan >/dev/null
cmake --build --preset asan

# CMake's default generator (Unix Makefiles) must build the program as well
# as Ninja does, and so must a release build without Qt's private classes
# (-DPARLAVOX_QT_PRIVATE=OFF), as a distribution on another Qt would build
# it: both in one second build, of the program only (the make presets:
# build/make, Release, no tests or benchmarks, -j2).
cmake --preset make >/dev/null
if ! cmake --build --preset make >build/make/build.log 2>&1; then
  tail -n 40 build/make/build.log
  echo "The Makefiles release build without Qt's private classes failed (build/make/build.log)." >&2
  exit 1
fi

# The services live in a private runtime folder and are stopped on any exit.
export PARLAVOX_SERVICES_DIR
PARLAVOX_SERVICES_DIR=$(mktemp -d /tmp/parlavox-services.XXXXXX)
trap 'scripts/services.sh stop; rm -rf "$PARLAVOX_SERVICES_DIR"' EXIT
# Where the tests (and the program under test) find the audio server and
# speech-dispatcher that services.sh starts.
export PULSE_SERVER="unix:$PARLAVOX_SERVICES_DIR/pulse.sock"
export SPEECHD_ADDRESS="unix_socket:$PARLAVOX_SERVICES_DIR/speechd.sock"
# Without them the real-speech test fails and says why; the others still run.
scripts/services.sh start || echo "The speech services did not start." >&2

# Leaks fail a test; the system libraries' own leaks are listed (by library,
# never our code) in tests/support/lsan.supp.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir build/asan --output-on-failure -j2 "$@" || status=$?
echo "Test command took $(( $(date +%s) - start )) s"
if [ $format_status -ne 0 ]; then
  cat build/format.log >&2
  status=$format_status
fi
exit $status
