#!/usr/bin/env bash
# Configures once and builds incrementally into the given folder (default build/).
#   tools/build.sh [--target NAME] [--dry-run] [folder [cmake options...]]
# --target builds only that target and what it needs (default: everything, tests and
# benchmarks among them); --dry-run prints the commands the build would run and runs none.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --target) targets+=("$2"); shift 2 ;;
    --dry-run) dry=1; shift ;;
    *) break ;;
  esac
done
dir="${1:-$root/build}"
shift || true
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
fi
if [ -n "${dry:-}" ]; then
  # Ninja's own listing: a dry run (-n) stops at the check of the globbed source folders.
  ninja -C "$dir" -t commands "${targets[@]}"
else
  cmake --build "$dir" "${targets[@]/#/--target=}" --parallel
fi
