#!/usr/bin/env bash
# Batch runs of a large design under address-space limits (prlimit --as), one
# line a limit: the exit code, what went wrong (a signal, an internal text),
# the total power when the outputs were written, and the first lines of
# standard error. Every run is to end with code 1 and a message that says
# memory ran out, or with an estimate (code 0 or 3).
#
#   scripts/memory-limits.sh [build dir] [from MB] [to MB] [step MB] [jobs]
#                            (default: build/release 100 250 2 3)
#
# The design is the bundled Serenta sample with its three clock rows repeated
# into 16,000 (about 2.4 MB). The summary at the end counts the outcomes; the
# script ends with 1 when a run ended otherwise than so.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build/release}
from=${2:-100}
to=${3:-250}
step=${4:-2}
jobs=${5:-3}
wattrel=$(realpath "$build_dir/bin/wattrel")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$scratch/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi

design="$scratch/clock16k.wtr"
awk -F, '
  $2 == "clock_row_group" { clocks[n++] = $0; next }
  n > 0 && !written {
    for (i = 0; i < 16000; ++i) {
      row = clocks[i % n]
      split(row, f, ",")
      sub("ClockDomain," f[4] ",", "ClockDomain," f[4] "_" i ",", row)
      print row
    }
    written = 1
  }
  { print }
' data/samples/serenta_sample.wtr > "$design"

run_one() {
  local mb=$1 out status=0 bad="" total message
  out=$(mktemp -d "$scratch/run.XXXXXX")
  prlimit --as=$((mb * 1024 * 1024)) env QT_QPA_PLATFORM=offscreen "$wattrel" --zan_test_command import \
    --zan_input "$design" --zan_output "$out/outputs.csv" --zan_save "$out/copy.wtr" \
    > "$out/stdout" 2> "$out/stderr" || status=$?
  grep -qi "bad_alloc" "$out/stderr" "$out/stdout" && bad="$bad bad_alloc"
  grep -qi "terminate" "$out/stderr" "$out/stdout" && bad="$bad terminate"
  grep -qi "invalid message" "$out/stderr" "$out/stdout" && bad="$bad invalid-message"
  [ "$status" -gt 128 ] && bad="$bad signal-$((status - 128))"
  if [ "$status" -eq 1 ] && ! grep -qi "memory" "$out/stderr"; then
    bad="$bad no-memory-message"
  fi
  total=$(awk -F, '$2 == "Main_TotalPower" && $3 != "" { print $3; exit }' "$out/outputs.csv" 2> /dev/null || true)
  message=$(grep -v "propagateSizeHints\|^$" "$out/stderr" | head -2 | tr '\n' ' ' | cut -c1-200 || true)
  printf '%d MB | exit %d |%s | total %s | %s\n' "$mb" "$status" "${bad:- ok}" "${total:--}" "$message"
  rm -rf "$out"
}
export -f run_one
export wattrel design scratch

seq "$from" "$step" "$to" | xargs -P "$jobs" -I{} bash -c 'run_one {}' | sort -n > "$scratch/table"
cat "$scratch/table"
echo
echo "Outcomes:"
awk -F'|' '{ gsub(/^ +| +$/, "", $2); gsub(/^ +| +$/, "", $3); print $2 " (" $3 ")" }' "$scratch/table" | sort | uniq -c
! grep -qv "| ok |" "$scratch/table"
