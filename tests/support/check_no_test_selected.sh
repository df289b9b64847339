#!/bin/sh
# A run of a test program whose filter selects no test fails, and its last
# line says so:
#
#   tests/support/check_no_test_selected.sh <command> [argument...]
#
# runs the command with the filter "NoSuchSuite.*" appended (the command is a
# test program, or a script that runs one, such as on_screen.sh).
set -u
status=0
"$@" --gtest_filter='NoSuchSuite.*' > out.$$ 2>&1 || status=$?
cat out.$$
last=$(tail -n 1 out.$$)
rm -f out.$$
if [ "$status" -eq 0 ]; then
  echo "the run passed, though its filter selects no test" >&2
  exit 1
fi
case $last in
  *'The filter "NoSuchSuite.*" selects no test of this program: nothing was checked') ;;
  *)
    echo "the last line does not say that the filter selects no test" >&2
    exit 1
    ;;
esac
