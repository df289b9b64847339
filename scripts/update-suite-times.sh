#!/usr/bin/env bash
# Renews tests/suite_times.txt, the measured seconds of every GoogleTest
# suite by which CTest packs the suites into processes
# (tests/cmake/wtr_add_test_suites.cmake), from the log of the last CTest run
# of a build folder (default build/test). Take the times from a run of the
# test command as CI runs it, on two processors that are busy with something
# else as well, for instance:
#
#   taskset -c 0,1 sh -c 'while :; do :; done' &   # twice
#   taskset -c 0,1 scripts/test.sh
#   scripts/update-suite-times.sh
#
# A suite run in several processes (split into parts) counts the sum of its
# parts; a suite whose process ended before it did (its time limit, a crash)
# counts the rest of the time of its process. The line
# "<program> * <seconds>" is the mean time a process of the program took
# besides its suites: its start, its end and the leak check at its end.
set -euo pipefail
cd "$(dirname "$0")/.."

log=${1:-build/test}/Testing/Temporary/LastTest.log
if [ ! -f "$log" ]; then
  echo "update-suite-times.sh: no CTest log $log (run the tests first)" >&2
  exit 1
fi
out=tests/suite_times.txt
{
  cat << 'EOF'
# Seconds that each GoogleTest suite took in the sanitized build of the test
# command (scripts/test.sh) on two busy processors; "<program> *" is the time
# a process of the program takes besides its suites. Renewed by
# scripts/update-suite-times.sh; CTest packs the suites by these times
# (tests/cmake/wtr_add_test_suites.cmake).
EOF
  awk '
    /^Command: / {
      program = $2
      gsub(/"/, "", program)
      sub(/.*\//, "", program)
      in_suites = program ~ /^test_/
      sum = 0
      running = ""
    }
    in_suites && /^\[----------\] [0-9]+ tests? from [^ ]+$/ {
      running = $NF
    }
    in_suites && /^\[----------\] [0-9]+ tests? from [^ ]+ \([0-9]+ ms total\)$/ {
      ms = $(NF - 2)
      sub(/^\(/, "", ms)
      suite[program " " $(NF - 3)] += ms / 1000
      sum += ms / 1000
      running = ""
    }
    in_suites && /^Test time = / {
      if (running != "")
        suite[program " " running] += $4 - sum
      else {
        rest[program] += $4 - sum
        processes[program]++
      }
      in_suites = 0
    }
    END {
      for (key in suite)
        printf "%s %.1f\n", key, suite[key]
      for (program in rest)
        printf "%s * %.1f\n", program, (rest[program] > 0 ? rest[program] : 0) / processes[program]
    }' "$log" | LC_ALL=C sort
} > "$out"
echo "update-suite-times.sh: $(grep -vc '^#' "$out") lines written to $out"
