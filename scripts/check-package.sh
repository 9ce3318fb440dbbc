#!/usr/bin/env bash
# Checks the Debian package on a clean Debian 12: makes a minimal bookworm
# system with debootstrap, installs build/package/parlavox_*.deb there with
# apt-get (which brings its dependencies), and starts the installed program
# under Xvfb with the start-up test. Needs root and Debian's package archive.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(ls build/package/parlavox_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "build the package first: scripts/package.sh"; exit 1; }
command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap
root=$(mktemp -d /tmp/parlavox-clean.XXXXXX)
cleanup() { umount "$root/proc" "$root/dev" 2>/dev/null || true; rm -rf "$root"; }
trap cleanup EXIT
debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >/dev/null
cp "$deb" tests/app/xvfb_start_test.sh tests/app/xvfb_session.sh "$root/tmp/"
mount --bind /proc "$root/proc"
mount --bind /dev "$root/dev"
mkdir -p "$root/tmp/.X11-unix" && chmod 1777 "$root/tmp/.X11-unix"
chroot "$root" bash -c "export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq /tmp/$(basename "$deb") >/dev/null
  apt-get install -y -qq xvfb x11-utils x11-apps xdotool imagemagick >/dev/null
  bash /tmp/xvfb_start_test.sh /usr/bin/parlavox"
