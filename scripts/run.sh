#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts Parlavox.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
# The release presets in CMakePresets.json: build/release, Ninja, Release,
# no tests or benchmarks; the build is of the program only.
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/src/app/parlavox "$@"
