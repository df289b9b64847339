#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need, when
# any of them is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache pkg-config
  qtbase5-dev libxerces-c-dev libboost-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
)

# The window-fit tests run the windows on a virtual display under a window
# manager with a task bar (tests/support/on_screen.sh).
packages+=(
  icewm x11-utils
)

# The front end: the SVG icon engine for the action icons, and fixed fonts
# so that GUI tests lay text out the same on every machine.
packages+=(
  libqt5svg5 fonts-dejavu-core
)

# Fuzzing (scripts/fuzz.sh) builds with clang and its libFuzzer.
if [ "${WTR_SETUP_FUZZ:-0}" = 1 ]; then
  packages+=(clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
