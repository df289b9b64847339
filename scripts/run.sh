#!/usr/bin/env bash
# Sets up a fresh machine, builds the estimator (release) and runs it on the
# bundled Serenta sample. With a display the window opens on the sample;
# without one the sample goes through the batch conversion offscreen, and the
# total power and junction temperature of the estimate are printed.
#
#   scripts/run.sh [--family <name>] [design file]
#                                    (default: data/samples/serenta_sample.wtr)
#
# --family names the family to estimate the design for, for instance
# "--family Serenta" to open an older Talvex 10 design as a Serenta design;
# without it the family comes from the design file.
set -euo pipefail
cd "$(dirname "$0")/.."

family_option=()
if [ "${1:-}" = "--family" ]; then
  if [ $# -lt 2 ]; then
    echo "--family needs a family name, for instance --family Serenta" >&2
    exit 2
  fi
  family_option=(--family "$2")
  shift 2
fi

scripts/setup.sh

build_dir=build/release
if [ ! -x "$build_dir/bin/wattrel" ]; then
  echo "First build of the estimator (release): this takes several minutes." >&2
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWTR_BUILD_TESTS=OFF > /dev/null
cmake --build "$build_dir" --target wattrel

design=$(realpath "${1:-data/samples/serenta_sample.wtr}")
wattrel="$build_dir/bin/wattrel"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$wattrel" "${family_option[@]}" "$design"
fi

outputs_dir="$build_dir/run-outputs"
mkdir -p "$outputs_dir"
# The whole file name: an export and its gzip copy get outputs of their own.
name=$(basename "$design")
outputs="$outputs_dir/${name}_outputs.csv"
copy="$outputs_dir/${name}_copy.wtr"
rm -f "$outputs" "$copy"

echo "No display: converting $design offscreen"
# The batch run needs no display: it takes Qt's offscreen platform itself.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
"$wattrel" "${family_option[@]}" --zan_test_command import \
  --zan_input "$design" --zan_output "$outputs" --zan_save "$copy" 2> "$scratch/stderr" || status=$?
cat "$scratch/stderr" >&2
# Code 3: the outputs were written, but the estimate has errors on its pages;
# they are shown below and the script ends with the same code.
if [ "$status" -ne 0 ] && [ "$status" -ne 3 ]; then
  echo "The conversion failed (exit code $status)." >&2
  exit "$status"
fi

# The output file has one line per output cell: row, field name, value. A
# field given as NAME:ROW is read from that row only.
field_value() {
  local row=
  [[ $1 == *:* ]] && row=${1#*:}
  awk -F, -v f="${1%%:*}" -v r="$row" '$2 == f && (r == "" || $1 == r) && $3 != "" { v = $3 } END { print v }' \
    "$outputs"
}
show_field() {
  local label=$1 unit=$2
  shift 2
  local field value
  for field in "$@"; do
    value=$(field_value "$field")
    if [ -n "$value" ]; then
      echo "$label: $value $unit"
      return
    fi
  done
  echo "$label: not in the output file"
}
# The lines of the saved copy hold "field name,value" pairs after the block.
copy_value() {
  awk -F, -v f="$1" '{ for (i = 3; i < NF; i += 2) if ($i == f) { print $(i + 1); exit } }' "$copy"
}
show_field "Total power" "W" Main_TotalPower
# Serenta reports the junction temperature, solved or entered, on its Report
# page. Talvex 10 reports only a solve, on its Thermal page (row 1 is the
# nominal one), which an entered temperature leaves empty: that one is read
# from the copy.
if [ -z "$(field_value Main_JunctionTemp)" ] && [ "$(copy_value Main_TjMode)" = "User entered" ]; then
  echo "Junction temperature: $(copy_value Main_User_Tj) C"
else
  show_field "Junction temperature" "C" Main_JunctionTemp ThermalJunctionTemp:1
fi
# The errors and warnings the estimate found, page by page: the fields
# <page>_Errors and <page>_Warnings of the output file.
# A page without any shows "Errors (0)"; the file's escapes for commas,
# double quotes and line ends are turned back.
messages=$(awk -F, '$2 ~ /_(Errors|Warnings)$/ {
    v = substr($0, length($1) + length($2) + 3)
    if (v == "" || v ~ /^[A-Za-z]+ \(0\)$/) next
    gsub(/<_VESSIK_COMMA_>/, ",", v)
    gsub(/<_VESSIK_DQUOTE_>/, "\"", v)
    gsub(/(<_VESSIK_NEWLINE_>)+/, "\n    ", v)
    sub(/\n    $/, "", v)
    page = $2; sub(/_[A-Za-z]+$/, "", page)
    print page " " v
  }' "$outputs")
if [ -n "$messages" ]; then
  echo "Messages of the estimate:"
  echo "$messages" | sed 's/^/  /'
elif grep -q "Import Warnings" "$scratch/stderr"; then
  # The import's warnings (values it replaced, notices of an older design)
  # went to standard error above; the pages themselves list nothing.
  echo "Messages of the estimate: none on the pages; the import's warnings are above"
else
  echo "Messages of the estimate: none"
fi
echo "Outputs: $outputs"
echo "Design copy: $copy"
if [ "$status" -eq 3 ]; then
  echo "The estimate has errors (exit code 3)." >&2
  exit 3
fi
