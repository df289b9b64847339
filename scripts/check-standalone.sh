#!/usr/bin/env bash
# Compiles source files one by one, syntax only (-fsyntax-only), with the
# flags that the build in the given folder compiles them with. A unity build
# compiles its sources in groups, where one file's includes can make up for
# another's missing ones; this pass shows what the ordinary build of every
# file on its own would refuse, at a small part of its cost.
#
# Usage: scripts/check-standalone.sh <build folder> [base]
# The build folder must have been configured and built (the generated
# headers of the forms must exist). Checked are the source files and the
# headers that differ from the commit base, a header alone as the first
# include of an empty file, with the flags of a source of its folder; base
# defaults to the newest tag, else the fork point from the branch main, else
# every file is checked. Base "all" checks every source file.
# WTR_JOBS sets how many compilers run at once (default: one a processor).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:?usage: $0 <build folder> [base]}
base=${2:-}
commands="$build_dir/compile_commands.json"
[ -f "$commands" ] || { echo "No $commands: configure and build first." >&2; exit 1; }

if [ -z "$base" ]; then
  base=$(git describe --tags --abbrev=0 2>/dev/null ||
         git merge-base HEAD main 2>/dev/null ||
         git merge-base HEAD origin/main 2>/dev/null || echo all)
fi

# The files to check, as absolute paths: sources, and headers by their
# folder.
declare -A wanted=()
declare -A headers=()
if [ "$base" = all ]; then
  while IFS= read -r file; do wanted["$PWD/$file"]=1; done < <(git ls-files '*.cpp')
else
  while IFS= read -r file; do
    case $file in
      *.cpp) wanted["$PWD/$file"]=1 ;;
      *.h) headers["$PWD/${file%/*}"]+=" $PWD/$file" ;;
    esac
  done < <(git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h')
fi

# One command line per file to check: the compile command of the file, or of
# the unity group that includes it, made to check the file alone.
list=$(mktemp)
trap 'rm -f "$list"' EXIT
add_file() { # command, source file
  local folder header
  folder=${2%/*}
  [ -n "${wanted[$2]:-}${headers[$folder]:-}" ] || return 0
  local command=$1
  command=${command#ccache }
  command=$(sed -E 's/ -o [^ ]+//; s/ -MD//; s/ -MT [^ ]+//; s/ -MF [^ ]+//; s/ -c [^ ]+$//' <<< "$command")
  if [ -n "${wanted[$2]:-}" ]; then
    unset "wanted[$2]"
    printf '%s -fsyntax-only %q\n' "$command" "$2" >> "$list"
  fi
  for header in ${headers[$folder]:-}; do
    printf '%s -fsyntax-only -x c++ -include %q /dev/null\n' "$command" "$header" >> "$list"
  done
  unset "headers[$folder]"
}
command=
while IFS= read -r line; do
  case $line in
    *'"command": '*)
      command=${line#*\"command\": \"}
      command=${command%\",}
      command=${command//\\\"/\"}
      command=${command//\\\\/\\} ;;
    *'"file": '*)
      file=${line#*\"file\": \"}
      file=${file%\"*}
      if [[ $file == */Unity/unity_*.cxx ]]; then
        while IFS= read -r source; do add_file "$command" "$source"; done < <(
          sed -n 's/^#include "\(.*\)"$/\1/p' "$file")
      else
        add_file "$command" "$file"
      fi ;;
  esac
done < "$commands"

count=$(wc -l < "$list")
echo "Checking $count source files on their own (base: $base)."
[ "$count" -gt 0 ] || exit 0
# Each line is run by a shell of its own, from the build folder; every
# failure is shown, then the pass fails.
(cd "$build_dir" && tr '\n' '\0' < "$list" | xargs -0 -P "${WTR_JOBS:-$(nproc)}" -n 1 sh -c)
