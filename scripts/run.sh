#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts Parlavox.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPARLAVOX_BUILD_TESTS=OFF -DPARLAVOX_BUILD_BENCH=OFF >/dev/null
cmake --build build/release --target parlavox
exec build/release/src/app/parlavox "$@"
