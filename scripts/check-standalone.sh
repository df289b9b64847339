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
# include of an empty file, with the flags of a source of its folder. Base
# "all" checks every source file. The default base is the first of these
# that is not the checked-out commit itself: the newest tag, the fork point
# from the branch main (or origin/main), the commit before the last landing
# (the first parent of the newest merge of the first-parent history), so
# that a clean checkout of main, as CI has, checks what its last landing
# and the commits after it changed. When that leaves nothing to check, the
# landings before are taken, newest first, then every file, and a line says
# so; a base given that leaves nothing to check is told so.
# WTR_JOBS sets how many compilers run at once (default: one a processor).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:?usage: $0 <build folder> [base]}
base=${2:-}
commands="$build_dir/compile_commands.json"
[ -f "$commands" ] || { echo "No $commands: configure and build first." >&2; exit 1; }

if [ -z "$base" ]; then
  head=$(git rev-parse HEAD)
  base=all
  landing=$(git rev-list --first-parent --merges -n 1 HEAD)
  for candidate in "$(git describe --tags --abbrev=0 2>/dev/null)" \
                   "$(git merge-base HEAD main 2>/dev/null)" \
                   "$(git merge-base HEAD origin/main 2>/dev/null)" \
                   "${landing:+$(git rev-parse --verify -q "$landing^1")}"; do
    if [ -n "$candidate" ] && [ "$(git rev-parse "$candidate^{commit}")" != "$head" ]; then
      base=$candidate
      break
    fi
  done
fi

# One command line per file to check: the compile command of the file, or of
# the unity group that includes it, made to check the file alone; a header
# with the command of a source that includes it, else of a source of its
# folder.
list=$(mktemp)
trap 'rm -f "$list"' EXIT
declare -A wanted=()   # source files to check
declare -A pending=()  # headers to check
declare -A users=()    # source file: the headers to check that it includes
declare -A folders=()  # folder: the compile command of its first source
check() { # command, source file, or "" and header
  local command=${1#ccache }
  command=$(sed -E 's/ -o [^ ]+//; s/ -MD//; s/ -MT [^ ]+//; s/ -MF [^ ]+//; s/ -c [^ ]+$//' <<< "$command")
  if [ -n "$2" ]; then
    printf '%s -fsyntax-only %q\n' "$command" "$2" >> "$list"
  else
    printf '%s -fsyntax-only -x c++ -include %q /dev/null\n' "$command" "$3" >> "$list"
  fi
}
add_file() { # command, source file
  local header
  [ -n "${folders[${2%/*}]:-}" ] || folders[${2%/*}]=$1
  if [ -n "${wanted[$2]:-}" ]; then
    unset "wanted[$2]"
    check "$1" "$2"
  fi
  for header in ${users[$2]:-}; do
    if [ -n "${pending[$header]:-}" ]; then
      unset "pending[$header]"
      check "$1" "" "$header"
    fi
  done
}

# Writes the command lines of the files that differ from the base (as
# absolute paths) into the list.
collect() {
  wanted=()
  pending=()
  users=()
  folders=()
  : > "$list"
  local command= line file source name header
  if [ "$base" = all ]; then
    while IFS= read -r file; do wanted["$PWD/$file"]=1; done < <(git ls-files '*.cpp')
  else
    while IFS= read -r file; do
      case $file in
        *.cpp) wanted["$PWD/$file"]=1 ;;
        *.h)
          pending["$PWD/$file"]=1
          name=${file##*/}
          while IFS= read -r source; do users["$PWD/$source"]+=" $PWD/$file"; done < <(
            git grep -l -E "^#include \"([^\"]*/)?${name//./\\.}\"" -- '*.cpp' || true) ;;
      esac
    done < <(git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h')
  fi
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
  for header in "${!pending[@]}"; do
    if [ -n "${folders[${header%/*}]:-}" ]; then
      check "${folders[${header%/*}]}" "" "$header"
    fi
  done
}

collect
if [ ! -s "$list" ] && [ "$base" != all ]; then
  if [ -n "${2:-}" ]; then
    echo "No source file or header built here differs from $base: nothing to check."
    exit 0
  fi
  # Every file takes long (a quarter of an hour on two processors): the
  # landings before are tried first, newest first.
  echo "No source file or header built here differs from $base: the files of the landings before are checked."
  while IFS= read -r merge; do
    base=$(git rev-parse "$merge^1")
    collect
    [ ! -s "$list" ] || break
  done < <(git rev-list --first-parent --merges HEAD)
  if [ ! -s "$list" ]; then
    base=all
    collect
  fi
fi
count=$(wc -l < "$list")
echo "Checking $count source files on their own (base: $base)."
if [ "$count" -eq 0 ]; then
  echo "No source file of $commands is in the checkout." >&2
  exit 1
fi
# Each line is run by a shell of its own, from the build folder; every
# failure is shown, then the pass fails.
(cd "$build_dir" && tr '\n' '\0' < "$list" | xargs -0 -P "${WTR_JOBS:-$(nproc)}" -n 1 sh -c)
