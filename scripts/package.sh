#!/usr/bin/env bash
# Builds the Debian package build/package/parlavox_<version>_<arch>.deb.
# Install it with: sudo apt-get install ./build/package/parlavox_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
if ! dpkg-query -W -f='${Status}' dpkg-dev 2>/dev/null | grep -q "install ok installed"; then
  if [ "$(id -u)" -eq 0 ]; then apt-get install -y -qq dpkg-dev; else sudo apt-get install -y -qq dpkg-dev; fi
fi
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DPARLAVOX_BUILD_TESTS=OFF -DPARLAVOX_BUILD_BENCH=OFF >/dev/null
cmake --build build/package --target parlavox
(cd build/package && cpack -G DEB)
ls build/package/*.deb
