#!/usr/bin/env bash
# Runs one fuzz harness of tests/fuzz with libFuzzer for a number of minutes:
#   scripts/fuzz.sh NAME MINUTES
# NAME is one of import_data, mtl_zifstream, device_data, architecture,
# ini_settings, serenta_export, talvex10_export, utn_tree, pdev_table,
# thermal_catalogue, thermal_model, pe_model. Builds with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build/fuzz (clang is installed when
# missing). New corpus inputs collect in build/fuzz/corpus/NAME; a finding is
# written to build/fuzz/findings/NAME/ — copy it into tests/fuzz/findings/NAME/
# once mended, so that CI replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 2 ]; then
  echo "usage: $0 NAME MINUTES" >&2
  exit 2
fi
name=$1
minutes=$2
if [ ! -f "tests/fuzz/fuzz_${name}.cpp" ]; then
  echo "no harness tests/fuzz/fuzz_${name}.cpp" >&2
  exit 2
fi

WTR_SETUP_FUZZ=1 scripts/setup.sh

build_dir=build/fuzz
cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  -DWTR_FUZZ=ON \
  -DWTR_SANITIZE=ON \
  -DWTR_WERROR=ON \
  -DWTR_BUILD_TESTS=ON
cmake --build "$build_dir" --target "fuzz_${name}"

dict=tests/fuzz/${name}.dict
case "$name" in
  device_data|architecture) dict=tests/fuzz/xml.dict ;;
  serenta_export) dict=tests/fuzz/import_data.dict ;;
  utn_tree|pdev_table|thermal_catalogue|thermal_model|pe_model) dict=tests/fuzz/engine_tree.dict ;;
esac

corpus="$PWD/$build_dir/corpus/$name"
findings="$PWD/$build_dir/findings/$name"
mkdir -p "$corpus" "$findings"
# The saved findings are replayed by CTest; they are left out here, as some
# are large on purpose and would slow every run down.
seeds=("$PWD/tests/fuzz/corpus/$name")

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
# New inputs go to the first folder only; the seeds stay as they are.
exec "$build_dir/bin/fuzz_${name}" \
  -max_total_time=$((minutes * 60)) \
  -timeout=20 \
  -rss_limit_mb=2048 \
  -max_len=65536 \
  -dict="$PWD/$dict" \
  -artifact_prefix="$findings/" \
  -print_final_stats=1 \
  "$corpus" "${seeds[@]}"
