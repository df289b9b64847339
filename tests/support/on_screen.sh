#!/usr/bin/env bash
# Runs a program on a virtual X display of the given screen size with a
# window manager, as a user's desktop would show its windows: the manager's
# task bar takes a strip of the screen (the rest is the available area a
# window opens in) and every window gets its frame and title bar. The
# program's exit code is the script's.
#
#   tests/support/on_screen.sh <width>x<height> <program> [argument...]
#
# Needs xvfb-run (package xvfb) and icewm (package icewm); scripts/setup.sh
# installs both.
set -euo pipefail

if [ $# -lt 2 ] || ! [[ "$1" =~ ^[0-9]+x[0-9]+$ ]]; then
  echo "usage: tests/support/on_screen.sh <width>x<height> <program> [argument...]" >&2
  exit 2
fi
screen=$1
shift
for tool in xvfb-run icewm xprop; do
  if ! command -v "$tool" > /dev/null; then
    echo "on_screen.sh: $tool not found (scripts/setup.sh installs it)" >&2
    exit 2
  fi
done

# Inside the virtual display: the window manager starts with a settings
# folder of its own, the program once the manager has taken the screen.
inner=$(cat << 'EOF'
set -eu
wm_home=$(mktemp -d)
HOME=$wm_home icewm > "$wm_home/icewm.log" 2>&1 &
wm=$!
for _ in $(seq 100); do
  if xprop -root _NET_WORKAREA 2> /dev/null | grep -q ','; then
    break
  fi
  sleep 0.1
done
status=0
QT_QPA_PLATFORM=xcb "$@" || status=$?
kill "$wm" 2> /dev/null || true
wait "$wm" 2> /dev/null || true
rm -rf "$wm_home"
exit "$status"
EOF
)
exec xvfb-run -a -s "-screen 0 ${screen}x24" bash -c "$inner" on_screen "$@"
