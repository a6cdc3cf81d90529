#!/usr/bin/env bash
# Installs what Hoofline needs, builds it, installs the program into a folder of its own
# (~/Hoofline, or the folder named by HOOFLINE_HOME) and starts it there. The season file
# lives beside the program, so it lives in that folder, away from build/.
# Only the program is built here; the tests and benchmarks are built by tools/test.sh.
#   tools/run.sh --dry-run [folder]   lists what it would build into the folder (default
#                                     build/) and stops: nothing is built, installed or started
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
home="${HOOFLINE_HOME:-$HOME/Hoofline}"
season=ZELAZorozovod2006.mdb
program=(--target program)

if [ "${1:-}" = --dry-run ]; then
  exec "$root/tools/build.sh" "${program[@]}" --dry-run "${2:-$root/build}"
fi
"$root/tools/install-packages.sh"
"$root/tools/build.sh" "${program[@]}" "$root/build"
mkdir -p "$home"
# Only the program is installed: the season file, Backups and LabelFiles are never touched.
cmake --install "$root/build" --prefix "$home" >/dev/null

# A season kept in build/ by an earlier way of starting is taken along once, by the engine's
# own backup (consistent, its journal honoured), never over a season already in place.
if [ -f "$root/build/$season" ] && [ ! -e "$home/$season" ]; then
  case "$home" in
    *\'*) echo "The folder $home has a quote in its name; copy $root/build/$season there yourself." >&2
          exit 1 ;;
  esac
  rm -f "$home/$season.part"
  sqlite3 "$root/build/$season" ".backup '$home/$season.part'"
  mv -n "$home/$season.part" "$home/$season"
  if [ -d "$root/build/LabelFiles" ] && [ ! -e "$home/LabelFiles" ]; then
    cp -R "$root/build/LabelFiles" "$home/LabelFiles"
  fi
  echo "Copied the season from $root/build/$season to $home/$season; it is kept there from now on."
fi

echo "Starting $home/hoofline; the season lives in $home/$season."
exec "$home/hoofline"
