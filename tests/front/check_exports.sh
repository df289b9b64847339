#!/bin/sh
# Usage: check_exports.sh LIBRARY NAME...
# Passes when the shared library's dynamic symbol table defines each name
# exactly as given (a plain, undecorated name); lists the missing ones.
library=$1
shift
symbols=$(nm -D --defined-only "$library" | awk '{ print $NF }') || exit 1
missing=0
for name in "$@"; do
  if ! printf '%s\n' "$symbols" | grep -qx -- "$name"; then
    echo "not exported by $library: $name"
    missing=1
  fi
done
exit $missing
