#!/usr/bin/env bash
# Checks the layers of src/: every #include "folder/..." must name a folder the including
# folder may see. Prints each forbidden include with its file and exits 1 when there is one.
#   data <- report <- standings, ui <- app and the subsystem folders
# Subsystem folders never include each other or app; the composition root and main.cpp see
# everything. Usage: tools/check-includes.sh [src folder]
set -euo pipefail
src="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src}"

allowed() { # the folders a folder may include, its own among them
    case "$1" in
    data) echo "data" ;;
    report) echo "data report" ;;
    standings) echo "data report standings" ;;
    ui) echo "data report ui" ;;
    app) echo "data report ui app" ;;
    roster | meet | booth | export) echo "data report ui $1" ;;
    results | web) echo "data report standings ui $1" ;;
    *) echo "" ;;
    esac
}

status=0
while IFS= read -r -d '' file; do
    rel="${file#"$src"/}"
    case "$rel" in
    main.cpp | CompositionRoot.*) continue ;;
    */*) folder="${rel%%/*}" ;;
    *)
        echo "$rel: a file of src/ outside every layer" >&2
        status=1
        continue
        ;;
    esac
    permitted=" $(allowed "$folder") "
    if [ "$permitted" = "  " ]; then
        echo "$rel: the folder $folder has no place among the layers" >&2
        status=1
        continue
    fi
    while IFS= read -r line; do
        target="$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$line")"
        case "$target" in
        */*) to="${target%%/*}" ;;
        *) to="$folder" ;; # a header beside the file
        esac
        if [[ "$permitted" != *" $to "* ]]; then
            echo "$rel: forbidden include \"$target\" ($folder may not include $to)" >&2
            status=1
        fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
exit $status
