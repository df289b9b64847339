#!/bin/sh
# The packing of a program's suites into CTest tests by their measured times
# (wtr_add_test_suites.cmake), on a stand-in program and times file: suites
# share a process within a sixth of the limit, a suite longer than that is
# split by its tests, a suite without a time runs alone, a suite that is no
# longer listed is gone, a suite of disabled tests gets no test, and a
# parameter comment holding a list separator does not break the listing
# apart.
#
#   tests/cmake/check_suite_packing.sh <wtr_add_test_suites.cmake> <ctest>
set -eu
script=$1
ctest=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat > fake << 'LISTING'
#!/bin/sh
cat << 'END'
Short.
  A
  B
Long.
  T1
  T2
  T3
  T4
New.
  X
Param/Suite.  # TypeParam = int
  Y/0  # GetParam() = [1; 2]
Later.
  Z
Off.
  DISABLED_Q
DISABLED_Suite.
  W
END
LISTING
chmod +x fake
cat > times.txt << 'TIMES'
fake * 2.0
fake Short 10.0
fake Long 400.0
fake Param/Suite 20.0
fake Later 130.0
fake Gone 5.0
other Short 900.0
TIMES
cat > CTestTestfile.cmake << END
set(WTR_SUITES_PROGRAM [==[$work/fake]==])
set(WTR_SUITES_DIR [==[$work]==])
set(WTR_SUITES_TIMEOUT 900)
set(WTR_SUITES_ENVIRONMENT "")
set(WTR_SUITES_LABELS "")
set(WTR_SUITES_TIMES [==[$work/times.txt]==])
include([==[$script]==])
END

"$ctest" --show-only=json-v1 > tests.json
# "<name> <filter>" of each test, in order.
tr -d '\n ' < tests.json | grep -o '"--gtest_filter=[^"]*"\],"name":"[^"]*"' |
  sed 's/^"--gtest_filter=\([^"]*\)"\],"name":"\([^"]*\)"$/\2 \1/' > found
cat > expected << 'END'
Long.*#1/3 Long.T1
Long.*#2/3 Long.T2
Long.*#3/3 Long.T3:Long.T4
New.* New.*
Short.*:Param/Suite.* Short.*:Param/Suite.*
Later.* Later.*
END
if ! diff expected found; then
  echo "the suites were not packed as expected (< expected, > found)" >&2
  exit 1
fi
