#!/usr/bin/env bash
# Installs what Hoofline needs, builds it and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/install-packages.sh"
"$root/tools/build.sh" "$root/build"
exec "$root/build/hoofline"
