#!/usr/bin/env bash
# Installs the Debian packages Parlavox needs that are missing.
#   scripts/deps.sh run    what building and running the program needs
#   scripts/deps.sh test   that, plus what the tests and benchmarks need
#   scripts/deps.sh fuzz   that, plus clang and libFuzzer for scripts/fuzz.sh
set -euo pipefail

run_pkgs=(cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-private-dev qt6-declarative-dev libgl-dev zlib1g-dev
  libspeechd-dev speech-dispatcher speech-dispatcher-espeak-ng libenchant-2-dev)
# Installed without recommends, so that no dictionary server comes along.
dict_pkgs=(dict-wn wordnet-base)
fuzz_pkgs=(clang libclang-rt-14-dev)
test_pkgs=(googletest libgtest-dev libgmock-dev libbenchmark-dev
  pulseaudio pulseaudio-utils sox xvfb xauth x11-utils x11-apps xdotool imagemagick poppler-utils
  dictfmt dictzip desktop-file-utils appstream hunspell-en-us clang-format clang-tidy)

wanted=("${run_pkgs[@]}")
[ "${1:-run}" = test ] && wanted+=("${test_pkgs[@]}")
[ "${1:-run}" = fuzz ] && wanted+=("${fuzz_pkgs[@]}")

missing() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

need=($(missing "${wanted[@]}"))
need_dict=($(missing "${dict_pkgs[@]}"))
if [ ${#need[@]} -gt 0 ] || [ ${#need_dict[@]} -gt 0 ]; then
  echo "Installing: ${need[*]} ${need_dict[*]}"
  as_root apt-get update -qq
  export DEBIAN_FRONTEND=noninteractive
  [ ${#need[@]} -gt 0 ] && as_root apt-get install -y -qq "${need[@]}"
  [ ${#need_dict[@]} -gt 0 ] && as_root apt-get install -y -qq --no-install-recommends "${need_dict[@]}"
fi
exit 0
