#!/usr/bin/env bash
# Builds the Debian package build/package/parlavox_<version>_<arch>.deb.
# Install it with: sudo apt-get install ./build/package/parlavox_*.deb
# Arguments go to CMake's configure: scripts/package.sh -DPARLAVOX_QT_PRIVATE=OFF
# builds without Qt's private classes, and then the package depends on no
# one version of Qt (qt6-base-abi), as it does with them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
if ! dpkg-query -W -f='${Status}' dpkg-dev 2>/dev/null | grep -q "install ok installed"; then
  if [ "$(id -u)" -eq 0 ]; then apt-get install -y -qq dpkg-dev; else sudo apt-get install -y -qq dpkg-dev; fi
fi
# The package presets in CMakePresets.json: build/package, Ninja, Release,
# installed under /usr, no tests or benchmarks; the build is of the program.
# Each run says which: the fast path unless told otherwise.
cmake --preset package -DPARLAVOX_QT_PRIVATE=ON "$@" >/dev/null
cmake --build --preset package
(cd build/package && cpack -G DEB)
ls build/package/*.deb
