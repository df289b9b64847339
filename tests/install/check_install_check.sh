#!/bin/sh
# The install check (wtr_install_check) on installations of the build: it
# passes on a whole one, and fails, naming the library, on a copy without
# each given library.
#
#   tests/install/check_install_check.sh <cmake> <build folder> <library folder> <library file>...
set -eu
cmake=$1
build=$2
libdir=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

whole=$work/whole
"$cmake" --install "$build" --prefix "$whole" > /dev/null
"$cmake" --install "$build" --prefix "$whole" --component install_check > /dev/null
if ! "$whole/bin/wtr_install_check" "$whole"; then
  echo "the install check failed on a whole installation" >&2
  exit 1
fi

for library in "$@"; do
  copy=$work/without-$library
  cp -al "$whole" "$copy"
  rm "$copy/$libdir/$library"
  status=0
  "$copy/bin/wtr_install_check" "$copy" 2> "$work/err" || status=$?
  cat "$work/err" >&2
  if [ "$status" -eq 0 ]; then
    echo "the install check passed on an installation without $library" >&2
    exit 1
  fi
  if ! grep -qF "the library $copy/$libdir/$library is missing from the installation" "$work/err"; then
    echo "the install check did not name the missing $library" >&2
    exit 1
  fi
done
echo "the install check passes on a whole installation and fails without any of: $*"
