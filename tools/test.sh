#!/usr/bin/env bash
# Installs what Hoofline needs, builds it and runs the whole test suite headless.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/install-packages.sh"

# The format check comes first, so an unformatted file stops the run before any build.
"$root/tools/format.sh" --check || {
  echo "Formatting check failed: the files above differ from .clang-format." >&2
  exit 1
}

# The layers of src/ (tools/check-includes.sh names each forbidden include).
"$root/tools/check-includes.sh" || {
  echo "Include check failed: the includes above cross the layers of src/." >&2
  exit 1
}

# Both of these fail only at run time, and then in confusing ways; stop early instead.
if ! ls /usr/lib/*/qt6/plugins/sqldrivers/libqsqlite.so >/dev/null 2>&1; then
  echo "The Qt SQLite driver (libqt6sql6-sqlite) is missing: install it and run again." >&2
  exit 1
fi
fonts="$(fc-list 2>/dev/null || true)"
if ! grep -q 'Liberation Sans' <<<"$fonts" || ! grep -q 'Liberation Serif' <<<"$fonts"; then
  echo "The Liberation fonts (fonts-liberation2) are missing: install them and run again." >&2
  exit 1
fi

export QT_QPA_PLATFORM=offscreen
"$root/tools/build.sh" "$root/build"
(cd "$root/build" && ctest --output-on-failure --parallel "$(nproc)" "$@")

# The same suite once more under AddressSanitizer (with leak detection) and
# UndefinedBehaviorSanitizer. The suppressions name system libraries only, never our code.
"$root/tools/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DHOOFLINE_SANITIZE=ON \
    -DHOOFLINE_SHARED_LIBRARY=ON
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 \
    LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure --parallel "$(nproc)" "$@")
