#!/usr/bin/env bash
# Sets up a fresh machine, builds the project and its benchmarks (not run)
# with AddressSanitizer and UndefinedBehaviorSanitizer (warnings are errors;
# sources compiled a few files at a time, see cmake/WattrelUnity.cmake),
# installs it into a scratch prefix and runs the installed check program,
# then runs every test.
# It ends by printing the time each phase took, also when one fails.
set -euo pipefail
cd "$(dirname "$0")/.."

# The phases' names, wall-clock seconds and processor seconds (user and
# system time of the commands the phase ran).
phase_names=()
phase_wall=()
phase_cpu=()
phase=
phase_started=0
phase_cpu_started=0

# The user and system seconds, summed, of every command this script ran and
# waited for (the fields cutime and cstime of /proc/<pid>/stat).
ticks=$(getconf CLK_TCK)
children_cpu() {
  awk -v t="$ticks" '{ sub(/^.*\) /, ""); printf "%.1f", ($14 + $15) / t }' "/proc/$$/stat"
}

end_phase() {
  if [ -n "$phase" ]; then
    phase_names+=("$phase")
    phase_wall+=($(($(date +%s) - phase_started)))
    phase_cpu+=("$(awk -v a="$(children_cpu)" -v b="$phase_cpu_started" 'BEGIN { printf "%.0f", a - b }')")
    phase=
  fi
}

begin_phase() {
  end_phase
  phase=$1
  phase_started=$(date +%s)
  phase_cpu_started=$(children_cpu)
}

print_phases() {
  local status=$?
  local failed=$phase
  end_phase
  local total_wall=0 total_cpu=0 i
  echo
  echo "Phase times (wall-clock s, processor s = user + system; $(nproc) processors):"
  for i in "${!phase_names[@]}"; do
    printf '  %-14s %6d %8d%s\n' "${phase_names[$i]}" "${phase_wall[$i]}" "${phase_cpu[$i]}" \
      "$([ "${phase_names[$i]}" = "$failed" ] && [ "$status" -ne 0 ] && echo "  (failed)")"
    total_wall=$((total_wall + phase_wall[i]))
    total_cpu=$((total_cpu + phase_cpu[i]))
  done
  printf '  %-14s %6d %8d\n' total "$total_wall" "$total_cpu"
  # The longest CTest tests of the run (the limit of a suite's test and of a
  # window-fit test is 900 s).
  local log=$build_dir/Testing/Temporary/LastTest.log
  if [[ " ${phase_names[*]} " == *" tests "* ]] && [ -f "$log" ]; then
    echo "Longest tests (wall-clock s):"
    awk '/^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); name = $0 }
         /^Test time = / { printf "  %8.1f  %s\n", $4, name }' "$log" | sort -rn | head -n 5
  fi
}
trap print_phases EXIT

begin_phase set-up
scripts/setup.sh

build_dir=build/test
jobs=$(nproc)

# The library folder is laid out as Debian's own packages have it
# (lib/<multiarch>), so the install check covers such folders too.
libdir=lib
multiarch=$(gcc -print-multiarch 2>/dev/null || true)
if [ -n "$multiarch" ]; then
  libdir=lib/$multiarch
fi

# The code under test is compiled with -Og: a third shorter to compile than
# with -O1, tests as fast (their time goes mostly to the sanitizers' checks
# and the programs' start), and it keeps the checks that need an optimizing
# compile (UndefinedBehaviorSanitizer's object-size). -g1 gives the line
# numbers of the sanitizers' reports. The benchmarks are compiled too (not
# run): they build on the same libraries, so that costs only their own
# sources, where a release build of them would compile every library again.
begin_phase configure
cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-Og -g1" \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  -DCMAKE_INSTALL_LIBDIR="$libdir" \
  -DWTR_SANITIZE=ON \
  -DWTR_WERROR=ON \
  -DWTR_UNITY_BUILD=ON \
  -DWTR_BUILD_TESTS=ON \
  -DWTR_BUILD_BENCH=ON

begin_phase build
cmake --build "$build_dir" -j "$jobs"

# The unity build compiles sources in groups, where one file's includes can
# stand in for another's: the files changed since the last release (or since
# the branch left main) are compiled once more each on its own, syntax only.
begin_phase standalone
scripts/check-standalone.sh "$build_dir"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The installation must run on its own: every library it needs is installed
# and found, and the installed data folder is the one it reads.
begin_phase "install check"
prefix="$build_dir/install-check"
rm -rf "$prefix"
cmake --install "$build_dir" --prefix "$prefix" > /dev/null
cmake --install "$build_dir" --prefix "$prefix" --component install_check > /dev/null
"$prefix/bin/wtr_install_check" "$prefix"

# Test suites carry a 900 s limit of their own, and CTest packs them by their
# measured times (tests/suite_times.txt) so that each takes at most a sixth
# of it; --timeout gives 300 s to any test registered without one.
begin_phase tests
# One test more than there are processors: the batch-run and window tests
# spend part of their time waiting (the batch run's five-second pause before
# it ends), and another test uses the processor meanwhile.
ctest --test-dir "$build_dir" --output-on-failure --timeout 300 -j "$((jobs + 1))"
