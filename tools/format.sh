#!/usr/bin/env bash
# Formats the C++ sources of src, tests and bench with the tree's .clang-format.
# With --check it changes nothing and lists the files that are not formatted.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The layout differs between clang-format versions: the tree is kept in version 14's.
want=14
tool=""
for candidate in clang-format-$want clang-format; do
  if command -v "$candidate" >/dev/null &&
     "$candidate" --version | grep -q "version $want\."; then
    tool="$candidate"
    break
  fi
done
if [ -z "$tool" ]; then
  echo "clang-format $want is missing (package clang-format): install it and run again." >&2
  exit 1
fi

cd "$root"
# The tree's files: git's list in a checkout, else every source under the three folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
    'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
else
  mapfile -t files < <(find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
fi
if [ "${1:-}" = "--check" ]; then
  unformatted=()
  for f in "${files[@]}"; do
    [ -f "$f" ] || continue
    "$tool" --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
  done
  if [ "${#unformatted[@]}" -gt 0 ]; then
    echo "These files are not formatted; run tools/format.sh and look at the changes:" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
  fi
  exit 0
fi
for f in "${files[@]}"; do
  [ -f "$f" ] && "$tool" -i "$f"
done
