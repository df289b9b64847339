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
# The grabs come from the window-fit tests (test_front,
# GrvMainWindowStandaloneFit and GrvMainWindowDialogFit; test_front_mi,
# GrvMainWindowHostFit), run on a virtual X display with a window manager (tests/support/on_screen.sh: Xvfb
# and icewm), which check each page for cut texts, covering editors, the
# total power and the junction temperature out of sight, row tables without
# a row shown and columns cut off; their findings are printed too.
#
#   scripts/screenshots.sh <folder> [<width>x<height>...]
#
# Other screen sizes may follow the folder. WTR_BUILD_DIR chooses the build
# (default build/dev, configured on first use).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || [ "$1" = "-h" ] || [ "$1" = "--help" ]; then
  echo "usage: scripts/screenshots.sh <folder> [<width>x<height>...]" >&2
  exit 2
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
    tests/support/on_screen.sh "$screen" "$program" "--gtest_filter=*${test#*:}*" || status=$?
  done
done
echo "$(find "$folder" -name '*.png' | wc -l) screenshots in $folder"
exit "$status"
