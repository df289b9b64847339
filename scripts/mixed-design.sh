#!/bin/sh
# Writes a large Talvex 10 design to standard output: the bundled Talvex 10
# sample with its Logic, RAM, DSP, I/O and transceiver rows repeated, in turn,
# until those pages hold ROWS rows between them. Every repeated row gets a
# module name of its own; the sample's other lines are kept once. The import
# and memory measurements of large designs read this design:
#
#     scripts/mixed-design.sh 10000 > /tmp/mixed_10k.wtr
#     /usr/bin/time -v build/rel/bin/wattrel --zan_test_command import \
#         --zan_input /tmp/mixed_10k.wtr --zan_output out.csv --zan_save copy.wtr
#
# ROWS 0 gives the sample without those rows (the empty design to measure
# against). BLOCKS, a comma-separated list of block names, chooses the kinds
# of row to repeat instead (for instance clock_row_group, to fill the Clock
# page of a Serenta design to the row limit of 20,000 rows a page).
set -eu
if [ $# -lt 1 ] || [ $# -gt 3 ]; then
    echo "usage: $0 ROWS [SAMPLE [BLOCKS]]" >&2
    exit 2
fi
rows=$1
sample=${2:-$(dirname "$0")/../data/samples/talvex10_sample.wtr}
blocks=${3:-logic_row_group,ram_row_group,dsp_row_group,io_row_group,xcvr_row}
case $rows in
'' | *[!0-9]*)
    echo "$0: ROWS must be a whole number" >&2
    exit 2
    ;;
esac
awk -v rows="$rows" -v blocks="$blocks" '
BEGIN {
    FS = ","; OFS = ","
    count = split(blocks, names, ",")
    for (i = 1; i <= count; ++i)
        kinds[names[i]] = 1
    count = 0
}
# The repeated kinds of row; the value after the kind is the module name.
$1 == "BLOCK" && ($2 in kinds) {
    repeated[++count] = $0
    next
}
{ print }
END {
    for (row = 0; row < rows; ++row)
    {
        $0 = repeated[row % count + 1]
        $4 = $4 "_" row
        print
    }
}' "$sample"
