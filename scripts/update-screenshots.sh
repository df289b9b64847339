#!/usr/bin/env bash
# Renews the reference thumbnails of the window tests: builds the front end's
# tests (dev build) and runs the screenshot tests with WTR_UPDATE_SCREENSHOTS=1,
# which write their thumbnails into tests/front/views/screenshots/ instead of
# comparing. Look at the change (git diff --stat, an image viewer) before
# committing it.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${WTR_BUILD_DIR:-build/dev}
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWTR_WERROR=ON > /dev/null
fi
cmake --build "$build_dir" --target test_front

program=$(find "$build_dir" -type f -name test_front -perm -u+x | head -n 1)
if [ -z "$program" ]; then
  echo "test_front not found below $build_dir" >&2
  exit 1
fi
QT_QPA_PLATFORM=offscreen WTR_UPDATE_SCREENSHOTS=1 "$program" --gtest_filter='*Screenshot*'
git status --short tests/front/views/screenshots
