#!/usr/bin/env bash
# Sets up a fresh machine, builds the project with AddressSanitizer and
# UndefinedBehaviorSanitizer (warnings are errors; sources compiled a few files
# at a time, see cmake/WattrelUnity.cmake), installs it into a scratch
# prefix and runs the installed check program, then runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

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

cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  -DCMAKE_INSTALL_LIBDIR="$libdir" \
  -DWTR_SANITIZE=ON \
  -DWTR_WERROR=ON \
  -DWTR_UNITY_BUILD=ON \
  -DWTR_BUILD_TESTS=ON
cmake --build "$build_dir" -j "$jobs"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The installation must run on its own: every library it needs is installed
# and found, and the installed data folder is the one it reads.
prefix="$build_dir/install-check"
rm -rf "$prefix"
cmake --install "$build_dir" --prefix "$prefix" > /dev/null
cmake --install "$build_dir" --prefix "$prefix" --component install_check > /dev/null
"$prefix/bin/wtr_install_check" "$prefix"

# Test suites carry a 900 s limit of their own; --timeout gives 300 s to any
# test registered without one.
ctest --test-dir "$build_dir" --output-on-failure --timeout 300 -j "$jobs"
