#!/usr/bin/env bash
# Grabs every page of the bundled samples in every layout of the window (the
# tabbed and navigation windows, the navigation one also with the pages'
# details hidden, and both windows made for the host design tool, as the
# stand-in host opens them) as each opens on a first start on screens of
# 1280 x 720, 1366 x 768 and 1600 x 1000, then maximised and restored, then
# narrowed to half the screen, into the folder given on the command line
# (PNG files named <sample>_<layout>_<screen>_<state>_<page index>_<page>.png),
# and the dialogs as they open (the family selector, the import-warnings box,
# an error box of many lines, the About box: dialog_<case>_<screen>.png).
# Later starts are grabbed too: the second start, with the settings of a
# first start quit at once (state second_start), and, on screens smaller
# than 1600 x 1000, a start with the settings a first start saved at that
# size (state saved_at_1600x1000).
# The grabs come from the window-fit tests (test_front,
# GrvMainWindowStandaloneFit and GrvMainWindowDialogFit; test_front_mi,
# GrvMainWindowHostFit), run on a virtual X display with a window manager (tests/support/on_screen.sh: Xvfb
# and icewm), which check each page for cut texts, covering editors, the
# total power and the junction temperature out of sight, row tables without
# a row shown and columns cut off; their findings are printed too.
#
#   scripts/screenshots.sh [--start first|second|larger|all] <folder> [<width>x<height>...]
#
# --start chooses the starts: the first (with the user's resizes and the
# dialogs), the second, the one after a larger screen, or all of them (the
# default). Other screen sizes may follow the folder. WTR_BUILD_DIR chooses
# the build (default build/dev, configured on first use).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: scripts/screenshots.sh [--start first|second|larger|all] <folder> [<width>x<height>...]" >&2
  exit 2
}
start=all
if [ $# -ge 1 ] && [ "${1%%=*}" = "--start" ]; then
  if [ "$1" = "--start" ]; then
    [ $# -ge 2 ] || usage
    start=$2
    shift 2
  else
    start=${1#--start=}
    shift
  fi
fi
# The tests of those starts; the dialogs open with the first.
dialogs=yes
case $start in
  first) start_tests='*OnTheFirstStart' ;;
  second) start_tests='*OnTheSecondStart' dialogs=no ;;
  larger) start_tests='*AfterAStartOnALargerScreen' dialogs=no ;;
  all) start_tests='*' ;;
  *) usage ;;
esac
if [ $# -lt 1 ] || [ "$1" = "-h" ] || [ "$1" = "--help" ]; then
  usage
fi
folder=$(realpath -m "$1")
shift
screens=("$@")
if [ ${#screens[@]} -eq 0 ]; then
  screens=(1280x720 1366x768 1600x1000)
fi
scripts/setup.sh

build_dir=${WTR_BUILD_DIR:-build/dev}
if [ ! -f "$build_dir/build.ninja" ]; then
  echo "configuring $build_dir (the first build of the front end's tests takes a while)" >&2
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWTR_WERROR=ON -DWTR_BUILD_TESTS=ON > /dev/null
fi
cmake --build "$build_dir" --target test_front test_front_mi > /dev/null

mkdir -p "$folder"
export WTR_SCREENSHOT_DIR="$folder"
status=0
for screen in "${screens[@]}"; do
  for test in test_front:GrvMainWindowStandaloneFit test_front:GrvMainWindowDialogFit test_front_mi:GrvMainWindowHostFit; do
    program=$(find "$build_dir" -type f -name "${test%%:*}" -perm -u+x | head -n 1)
    if [ -z "$program" ]; then
      echo "${test%%:*} not found below $build_dir" >&2
      exit 1
    fi
    suite=${test#*:}
    tests_of_suite=$start_tests
    if [ "$suite" = GrvMainWindowDialogFit ]; then
      [ "$dialogs" = yes ] || continue
      tests_of_suite='*'
    fi
    tests/support/on_screen.sh "$screen" "$program" "--gtest_filter=*$suite.$tests_of_suite*" || status=$?
  done
done
echo "$(find "$folder" -name '*.png' | wc -l) screenshots in $folder"
exit "$status"
