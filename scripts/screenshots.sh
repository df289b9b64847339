#!/usr/bin/env bash
# Grabs every page of the bundled samples in every layout of the window (the
# tabbed and navigation windows, the navigation one also with the pages'
# details hidden, and both windows made for the host design tool, as the
# stand-in host opens them), as each shows them at 1600 x 1000 and at
# 1366 x 768, into the folder given on the command line (PNG files named
# <sample>_<layout>_<size>_<page index>_<page>.png). The grabs come from the
# window-fit tests (test_front, GrvMainWindowStandaloneFit; test_front_mi,
# GrvMainWindowHostFit), which check each page for cut texts, covering
# editors, the total power and the junction temperature out of sight, row
# tables without a row shown and columns cut off; their findings are printed
# too.
#
#   scripts/screenshots.sh <folder> [--xvfb]
#
# By default the window is drawn offscreen (Qt's offscreen platform and
# QWidget::grab); --xvfb draws it on a virtual X display instead (xvfb-run,
# from the package xvfb). WTR_BUILD_DIR chooses the build (default
# build/dev, configured on first use).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || [ "$1" = "-h" ] || [ "$1" = "--help" ]; then
  echo "usage: scripts/screenshots.sh <folder> [--xvfb]" >&2
  exit 2
fi
folder=$(realpath -m "$1")
use_xvfb=0
if [ "${2:-}" = "--xvfb" ]; then
  use_xvfb=1
  if ! command -v xvfb-run > /dev/null; then
    echo "xvfb-run not found: install the package xvfb, or leave out --xvfb" >&2
    exit 2
  fi
fi

build_dir=${WTR_BUILD_DIR:-build/dev}
if [ ! -f "$build_dir/build.ninja" ]; then
  echo "configuring $build_dir (the first build of the front end's tests takes a while)" >&2
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWTR_WERROR=ON -DWTR_BUILD_TESTS=ON > /dev/null
fi
cmake --build "$build_dir" --target test_front test_front_mi > /dev/null

mkdir -p "$folder"
export WTR_SCREENSHOT_DIR="$folder" WTR_SCREENSHOT_SIZES="1600x1000,1366x768"
status=0
for test in test_front:GrvMainWindowStandaloneFit test_front_mi:GrvMainWindowHostFit; do
  program=$(find "$build_dir" -type f -name "${test%%:*}" -perm -u+x | head -n 1)
  if [ -z "$program" ]; then
    echo "${test%%:*} not found below $build_dir" >&2
    exit 1
  fi
  filter="--gtest_filter=*${test#*:}*"
  if [ "$use_xvfb" = 1 ]; then
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1200x24" "$program" "$filter" || status=$?
  else
    QT_QPA_PLATFORM=offscreen "$program" "$filter" || status=$?
  fi
done
echo "$(find "$folder" -name '*.png' | wc -l) screenshots in $folder"
exit "$status"
