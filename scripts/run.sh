#!/usr/bin/env bash
# Sets up a fresh machine, builds the estimator (release) and runs it on the
# bundled Serenta sample. With a display the window opens on the sample;
# without one the sample goes through the batch conversion offscreen, and the
# total power and junction temperature of the estimate are printed.
#
#   scripts/run.sh [design file]     (default: data/samples/serenta_sample.wtr)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

build_dir=build/release
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWTR_BUILD_TESTS=OFF > /dev/null
cmake --build "$build_dir" --target wattrel

design=$(realpath "${1:-data/samples/serenta_sample.wtr}")
wattrel="$build_dir/bin/wattrel"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$wattrel" "$design"
fi

outputs_dir="$build_dir/run-outputs"
mkdir -p "$outputs_dir"
name=$(basename "$design")
name=${name%%.*}
outputs="$outputs_dir/${name}_outputs.csv"
copy="$outputs_dir/${name}_copy.wtr"
rm -f "$outputs" "$copy"

echo "No display: converting $design offscreen"
QT_QPA_PLATFORM=offscreen "$wattrel" --zan_test_command import \
  --zan_input "$design" --zan_output "$outputs" --zan_save "$copy"

# The output file has one line per output cell: row, field name, value.
show_field() {
  local label=$1 unit=$2
  shift 2
  local field value
  for field in "$@"; do
    value=$(awk -F, -v f="$field" '$2 == f && $3 != "" { v = $3 } END { print v }' "$outputs")
    if [ -n "$value" ]; then
      echo "$label: $value $unit"
      return
    fi
  done
  echo "$label: not in the output file"
}
show_field "Total power" "W" Main_TotalPower
show_field "Junction temperature" "C" Main_JunctionTemp
echo "Outputs: $outputs"
echo "Design copy: $copy"
