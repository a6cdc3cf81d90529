#!/usr/bin/env bash
# Checks the layers of src/: every #include "folder/..." must name a folder the including
# folder may see. Prints each forbidden include with its file and exits 1 when there is one.
#   data <- report <- standings, ui <- app and the subsystem folders
# Subsystem folders never include each other or app; the composition root and main.cpp see
# everything. Usage: tools/check-includes.sh [src folder]
# One awk pass reads every file, so the check costs the same however many includes there are.
set -euo pipefail
src="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src}"
src="${src%/}"

find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
    xargs -0 -r awk -v src="$src/" '
    BEGIN {
        # The folders a folder may include, its own among them.
        allow["data"] = "data"
        allow["report"] = "data report"
        allow["standings"] = "data report standings"
        allow["ui"] = "data report ui"
        allow["app"] = "data report ui app"
        split("roster meet booth export", subsystems, " ")
        for (i in subsystems) allow[subsystems[i]] = "data report ui " subsystems[i]
        allow["results"] = "data report standings ui results"
        allow["web"] = "data report standings ui web"
        status = 0
    }
    FNR == 1 {
        rel = substr(FILENAME, length(src) + 1)
        skip = 0
        if (rel == "main.cpp" || rel ~ /^CompositionRoot\./) { skip = 1; next }
        if (index(rel, "/") == 0) {
            print rel ": a file of src/ outside every layer" > "/dev/stderr"
            status = 1; skip = 1; next
        }
        folder = substr(rel, 1, index(rel, "/") - 1)
        if (!(folder in allow)) {
            print rel ": the folder " folder " has no place among the layers" > "/dev/stderr"
            status = 1; skip = 1; next
        }
        permitted = " " allow[folder] " "
    }
    skip { next }
    /^[[:space:]]*#[[:space:]]*include[[:space:]]*"/ {
        target = $0
        sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*"/, "", target)
        sub(/".*/, "", target)
        to = (index(target, "/") > 0) ? substr(target, 1, index(target, "/") - 1) : folder
        if (index(permitted, " " to " ") == 0) {
            print rel ": forbidden include \"" target "\" (" folder " may not include " to ")" > "/dev/stderr"
            status = 1
        }
    }
    END { exit status }
'
