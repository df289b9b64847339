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

# The X keyboard library hands strndup names of the X server's replies that
# end at their length, not at a null; that is sound, but the address
# checker's strict string checks (scripts/test.sh) report it as a read past
# the reply. They stay on for everything else.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi
# The windows draw without OpenGL: the X11 platform's GL integration loads
# the virtual display's software GL driver, which keeps its data to the end
# of the process, and the leak checker would report it.
export QT_XCB_GL_INTEGRATION=none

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
