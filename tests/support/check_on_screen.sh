#!/bin/sh
# The set-up of tests/support/on_screen.sh with stand-in window managers
# (WTR_WINDOW_MANAGER):
#   cannot-start  a manager that exits at once, at each start: the script
#                 ends with code 3 and the set-up message, shows the
#                 manager's output and exit status, keeps its log, and never
#                 starts the program;
#   second-start  a manager that marks the root window and exits at its
#                 first start and is icewm at the second: the program runs
#                 on the managed screen, and the mark is still there (the X
#                 server did not reset when its last client left, which
#                 could drop a manager as it connected);
#   failed-tests  a program that reports two failed tests: the last line
#                 names them and the program's status;
#   sanitizer     a program that prints a sanitizer's summary and aborts, no
#                 test failed: the last line names the signal and gives the
#                 summary; the program ran with the caller's sanitizer
#                 options and the leak check off.
#
#   tests/support/check_on_screen.sh <on_screen.sh> cannot-start|second-start|failed-tests|sanitizer
set -eu
on_screen=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "$1" >&2
  echo "--- standard error of on_screen.sh:" >&2
  cat err >&2
  exit 1
}

status=0
case $2 in
  cannot-start)
    WTR_WINDOW_MANAGER="sh -c 'echo cannot open the display >&2; exit 7'" \
      "$on_screen" 640x480 touch "$work/started" > out 2> err || status=$?
    [ "$status" -eq 3 ] || fail "on_screen.sh ended with $status, not 3"
    [ ! -e started ] || fail "on_screen.sh ran the program"
    grep -q '^on_screen.sh: set-up failed, no layout was checked: .*(first start: exited with status 7; second start: exited with status 7); the program was not run$' err ||
      fail "no set-up message"
    [ "$(grep -c '^cannot open the display$' err)" -eq 2 ] || fail "the manager's output is not shown for each start"
    grep -q '^on_screen.sh: the root window.s properties:$' err || fail "the root window's properties are not shown"
    [ "$(grep -c '^cannot open the display$' on_screen.640x480.touch.wm.log)" -eq 2 ] ||
      fail "the manager's log is not kept in the working folder"
    ;;
  second-start)
    # The first start leaves a mark in the manager's home folder too.
    WTR_WINDOW_MANAGER="sh -c '[ -e \"\$HOME/tried\" ] && exec icewm; touch \"\$HOME/tried\";
      xprop -root -f WTR_MARK 8s -set WTR_MARK kept; exit 1'" \
      "$on_screen" 640x480 xprop -root _NET_WORKAREA WTR_MARK > out 2> err || status=$?
    [ "$status" -eq 0 ] || fail "on_screen.sh ended with $status, not 0"
    grep -q '^_NET_WORKAREA(CARDINAL) = 0, 0, 640, ' out || fail "the program did not run on a managed screen"
    grep -q '^WTR_MARK(STRING) = "kept"$' out || fail "the X server reset after the first start"
    [ ! -e on_screen.640x480.xprop.wm.log ] || fail "a log is kept of a run that passed"
    ;;
  failed-tests)
    "$on_screen" 640x480 sh -c 'echo "[  FAILED  ] Fit.Small/1 (5 ms)"; echo "[  FAILED  ] Fit.Large/0 (7 ms)"
      echo "[  FAILED  ] 2 tests, listed below:"; echo "[  FAILED  ] Fit.Small/1, where GetParam() = 1"
      echo "[  FAILED  ] Fit.Large/0, where GetParam() = 0"; exit 1' > out 2> err || status=$?
    [ "$status" -eq 1 ] || fail "on_screen.sh ended with $status, not 1"
    [ "$(tail -n 1 err)" = "on_screen.sh: layout checks failed: Fit.Large/0 Fit.Small/1 (sh ended with status 1)" ] ||
      fail "the last line does not name the failed tests"
    ;;
  sanitizer)
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 "$on_screen" 640x480 sh -c 'echo "options $ASAN_OPTIONS"
      echo "[  PASSED  ] 9 tests."; echo "SUMMARY: AddressSanitizer: heap-use-after-free a.cpp:1 in f" >&2
      echo "==1==ABORTING" >&2; kill -ABRT $$' > out 2> err || status=$?
    [ "$status" -eq 134 ] || fail "on_screen.sh ended with $status, not 134"
    [ "$(tail -n 1 err)" = "on_screen.sh: sh was stopped by signal ABRT, no layout check failed; its message: SUMMARY: AddressSanitizer: heap-use-after-free a.cpp:1 in f" ] ||
      fail "the last line does not name the signal and the summary"
    grep -q '^options detect_leaks=1:abort_on_error=1:.*:detect_leaks=0$' out ||
      fail "the program did not run with the caller's options and the leak check off"
    ;;
  *)
    echo "usage: $0 <on_screen.sh> cannot-start|second-start|failed-tests|sanitizer" >&2
    exit 2
    ;;
esac
