#!/usr/bin/env bash
# Installs what this tree needs on a Debian 12 machine, only what is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang            # host build, fuzzing
  libclang-rt-dev                        # clang's libFuzzer and sanitizer run times (fuzz.sh)
  g++-mingw-w64-x86-64 mingw-w64-tools  # win build, windres
  wine wine64 fonts-wine xvfb            # the Wine test bench: wrappers on PATH, its own fonts
  util-linux findutils                   # flock for the bench's slots, find for their prefixes
  mount                                  # mount and umount (mountpoint: util-linux) of the full-disk tests
  googletest libbenchmark-dev libsqlite3-dev libperl-dev
  ghostscript                            # reading the print tests' PostScript back
  fonts-liberation                       # the print tests' screen fonts (wine only recommends them)
  netbase                                # /etc/protocols and /etc/services for the socket stand-in
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup: run as root (or install sudo) to install them" >&2; exit 1; }
    sudo=sudo
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
