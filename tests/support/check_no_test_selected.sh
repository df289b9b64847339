#!/bin/sh
# A run of a test program whose filter selects no test fails and says so:
#
#   tests/support/check_no_test_selected.sh <command> [argument...]
#
# runs the command with the filter "NoSuchSuite.*" appended (the command is a
# test program, or a script that runs one, such as on_screen.sh, whose last
# line must then give the program's message), in a scratch folder.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
message='The filter "NoSuchSuite.*" selects no test of this program: nothing was checked'
status=0
"$@" --gtest_filter='NoSuchSuite.*' > out 2>&1 || status=$?
cat out
if [ "$status" -eq 0 ]; then
  echo "the run passed, though its filter selects no test" >&2
  exit 1
fi
if ! grep -qxF "$message" out; then
  echo "the program does not say that the filter selects no test" >&2
  exit 1
fi
last=$(tail -n 1 out)
case $last in
  "on_screen.sh: "*)
    case $last in
      *"; its message: $message") ;;
      *)
        echo "the last line does not give the program's message" >&2
        exit 1
        ;;
    esac
    ;;
esac
