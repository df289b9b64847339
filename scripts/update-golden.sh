#!/usr/bin/env bash
# Renews the expected output fields and import warnings of the bundled
# sample runs: builds the program and its launcher tests (test build) and
# runs the golden-output tests with WTR_UPDATE_GOLDEN=1, which write the
# batch command's output fields (<run>.csv) and import warnings
# (<run>.warnings.txt) of every run into tests/launcher/golden/ instead of
# comparing. Read the diff (git diff tests/launcher/golden) before committing
# it: every changed figure is a changed estimate.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${WTR_BUILD_DIR:-build/test}
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWTR_WERROR=ON -DWTR_BUILD_TESTS=ON > /dev/null
fi
cmake --build "$build_dir" --target test_launcher

program=$(find "$build_dir" -type f -name test_launcher -perm -u+x | head -n 1)
if [ -z "$program" ]; then
  echo "test_launcher not found below $build_dir" >&2
  exit 1
fi
QT_QPA_PLATFORM=offscreen WTR_UPDATE_GOLDEN=1 "$program" --gtest_filter='BundledSamples/GoldenOutputs.*:GoldenOutputsOfTheFailedRun.*'
git status --short tests/launcher/golden
