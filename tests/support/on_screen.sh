#!/usr/bin/env bash
# Runs a program on a virtual X display of the given screen size with a
# window manager, as a user's desktop would show its windows: the manager's
# task bar takes a strip of the screen (the rest is the available area a
# window opens in) and every window gets its frame and title bar. The
# program's exit code is the script's.
#
#   tests/support/on_screen.sh <width>x<height> <program> [argument...]
#
# The program starts once the manager has taken the screen: the root window
# names the manager's check window, which names itself
# (_NET_SUPPORTING_WM_CHECK), and holds the work area (_NET_WORKAREA), while
# the manager still runs. A manager that has exited, or that is not ready
# within a minute, is started once more. When that one fails too, the
# program is not run: the managers' log, their exit statuses and the root
# window's properties go to standard error, and the script ends with code 3
# and a message that the set-up failed. A manager that exits while the
# program runs fails the run too (code 3 if the program passed). When the
# run fails, the manager's log stays in the working folder as
# on_screen.<width>x<height>.<program>.wm.log, and the last line names the
# cause: the set-up, the tests that failed, or else the program's own end (a
# sanitizer's summary, or its last line). The program's standard error is
# merged into its standard output.
#
# The program runs without the address sanitizer's leak check at its end
# (detect_leaks=0; its other checks stay on): the check's tracer, which stops
# every thread of the process to scan their stacks, now and then dies of a
# signal of its own in a program of many threads on a busy machine, after
# every test has passed. The test programs' leaks are checked in their
# offscreen runs, which build the same windows.
#
# WTR_WINDOW_MANAGER replaces the manager's command line (default icewm).
# Needs xvfb-run (package xvfb), icewm (package icewm) and xprop (package
# x11-utils); scripts/setup.sh installs them.
set -euo pipefail

if [ $# -lt 2 ] || ! [[ "$1" =~ ^[0-9]+x[0-9]+$ ]]; then
  echo "usage: tests/support/on_screen.sh <width>x<height> <program> [argument...]" >&2
  exit 2
fi
screen=$1
shift
wm_command=${WTR_WINDOW_MANAGER:-icewm}
tools=(xvfb-run xprop)
[ -n "${WTR_WINDOW_MANAGER:-}" ] || tools+=(icewm)
for tool in "${tools[@]}"; do
  if ! command -v "$tool" > /dev/null; then
    echo "on_screen.sh: $tool not found (scripts/setup.sh installs it)" >&2
    exit 2
  fi
done
kept_log="$PWD/on_screen.$screen.${1##*/}.wm.log"
rm -f "$kept_log"

# The X keyboard library hands strndup names of the X server's replies that
# end at their length, not at a null; that is sound, but the address
# checker's strict string checks (scripts/test.sh) report it as a read past
# the reply. They stay on for everything else.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0:detect_leaks=0"
# The windows draw without OpenGL: the X11 platform's GL integration loads
# the virtual display's software GL driver, which keeps its data to the end
# of the process, and the leak checker would report it.
export QT_XCB_GL_INTEGRATION=none

# Inside the virtual display: the window manager starts with a settings
# folder of its own, the program once the manager has taken the screen.
inner=$(cat << 'EOF'
set -eu
kept_log=$1
wm_command=$2
shift 2
wm_home=$(mktemp -d)
log=$wm_home/wm.log
wm=
stop_wm() {
  if [ -n "$wm" ]; then
    kill "$wm" 2> /dev/null || true
    wait "$wm" 2> /dev/null || true
    wm=
  fi
}
trap 'stop_wm; rm -rf "$wm_home"' EXIT

# Whether the manager has announced itself: its check window, named on the
# root window, names itself, and the work area is set.
wm_announced() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null |
          sed -n 's/.*window id # \(0x[0-9a-fA-F]*\)$/\1/p')
  [ -n "$check" ] &&
    xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id # $check\$" &&
    xprop -root _NET_WORKAREA 2> /dev/null | grep -q ','
}

# Starts the manager and waits until it has announced itself; otherwise
# `outcome` says why not and the manager is stopped.
start_wm() {
  echo "--- $wm_command, start $1 at $(date +%T)" >> "$log"
  HOME=$wm_home bash -c "exec $wm_command" >> "$log" 2>&1 &
  wm=$!
  local deadline=$((SECONDS + 60)) status
  while [ "$SECONDS" -lt "$deadline" ]; do
    if ! kill -0 "$wm" 2> /dev/null; then
      status=0
      wait "$wm" || status=$?
      wm=
      outcome="exited with status $status"
      echo "--- $outcome" >> "$log"
      return 1
    fi
    if wm_announced && kill -0 "$wm" 2> /dev/null; then
      return 0
    fi
    sleep 0.2
  done
  outcome="not announced within 60 s"
  echo "--- $outcome" >> "$log"
  stop_wm
  return 1
}

if ! start_wm 1; then
  first=$outcome
  if ! start_wm 2; then
    {
      echo "on_screen.sh: the window manager's log:"
      cat "$log"
      echo "on_screen.sh: the root window's properties:"
      xprop -root 2>&1 || true
      echo "on_screen.sh: set-up failed, no layout was checked: the window manager ($wm_command) did not take" \
           "the screen of display $DISPLAY (first start: $first; second start: $outcome); the program was not run"
    } >&2
    cp "$log" "$kept_log"
    exit 3
  fi
fi

output=$wm_home/output
QT_QPA_PLATFORM=xcb "$@" 2>&1 | tee "$output"
status=${PIPESTATUS[0]}
program=${1##*/}
cause=
if ! kill -0 "$wm" 2> /dev/null; then
  wm_status=0
  wait "$wm" || wm_status=$?
  wm=
  echo "--- exited during the run with status $wm_status" >> "$log"
  cause="set-up failed: the window manager ($wm_command) exited while the program ran (status $wm_status);"
  cause="$cause $program ended with status $status"
  [ "$status" -ne 0 ] || status=3
elif [ "$status" -ne 0 ]; then
  # GoogleTest names each failed test in a line "[  FAILED  ] <suite>.<test>...".
  failed=$(sed -n 's/^\[  FAILED  \] \([^ ,]*\.[^ ,]*\).*/\1/p' "$output" | sort -u | paste -sd ' ' -)
  ended="$program ended with status $status"
  [ "$status" -le 128 ] || ended="$program was stopped by signal $(kill -l "$((status - 128))" 2> /dev/null || echo "$((status - 128))")"
  if [ -n "$failed" ]; then
    cause="layout checks failed: $failed ($ended)"
  else
    last=$(grep -m 1 '^SUMMARY: ' "$output" || true)
    [ -n "$last" ] || last=$(grep -E 'Sanitizer.*(ERROR|fatal error)' "$output" | tail -n 1)
    [ -n "$last" ] || last=$(grep -v '^[[:space:]]*$' "$output" | tail -n 1 || true)
    cause="$ended, no layout check failed; its message: ${last:-(none)}"
  fi
fi
if [ "$status" -ne 0 ]; then
  cp "$log" "$kept_log"
  echo "on_screen.sh: the window manager's log is $kept_log" >&2
  echo "on_screen.sh: $cause" >&2
fi
exit "$status"
EOF
)
# -noreset: by default the X server resets when its last client leaves, and
# every look at the root window before the manager has connected is such a
# client. A reset while the manager is connecting drops it ("Can't open
# display"), which a busy machine, slow to let the manager connect, made
# happen now and then; no window of the run was managed then.
exec xvfb-run -a -s "-noreset -screen 0 ${screen}x24" bash -c "$inner" on_screen "$kept_log" "$wm_command" "$@"
