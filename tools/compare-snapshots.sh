#!/usr/bin/env bash
# Compares two folders written by hoofline_snapshot (build/tests/hoofline_snapshot FOLDER): the
# text files (sheets, results pages, window trees) with diff, the window pictures pixel by
# pixel with ImageMagick. Prints everything that differs and exits 1 when anything does.
# The program's own class names under each window (*.classes.txt) are not seen by users:
# their differences are printed for information and do not count.
#   tools/compare-snapshots.sh BEFORE AFTER
set -uo pipefail
if [ $# -ne 2 ] || [ ! -d "$1" ] || [ ! -d "$2" ]; then
    echo "usage: $0 BEFORE AFTER (two folders written by hoofline_snapshot)" >&2
    exit 2
fi
before="${1%/}"
after="${2%/}"
command -v compare >/dev/null || { echo "compare (imagemagick) is missing" >&2; exit 2; }

status=0
texts=0
pictures=0

# Every file of either side, relative to its folder.
mapfile -t files < <( (cd "$before" && find . -type f; cd "$after" && find . -type f) |
    sed 's|^\./||' | sort -u)

for f in "${files[@]}"; do
    a="$before/$f"
    b="$after/$f"
    if [ ! -f "$a" ] || [ ! -f "$b" ]; then
        [ -f "$a" ] && echo "only in $before: $f" || echo "only in $after: $f"
        case "$f" in *.classes.txt) ;; *) status=1 ;; esac
        continue
    fi
    cmp -s "$a" "$b" && continue
    case "$f" in
    *.png)
        # AE: the number of pixels that differ; pictures of different sizes differ outright.
        pixels=$(compare -metric AE "$a" "$b" null: 2>&1)
        if [ "$pixels" != "0" ]; then
            echo "picture differs: $f ($pixels pixels)"
            pictures=$((pictures + 1))
            status=1
        fi
        ;;
    *.classes.txt)
        echo "class names differ (not seen by users): $f"
        diff -u "$a" "$b" | sed '1,2d'
        ;;
    *)
        echo "text differs: $f"
        diff -u "$a" "$b" | sed '1,2d'
        texts=$((texts + 1))
        status=1
        ;;
    esac
done

if [ "$status" -eq 0 ]; then
    echo "snapshots identical: ${#files[@]} files"
else
    echo "snapshots differ: $texts text files, $pictures pictures (of ${#files[@]} files)"
fi
exit "$status"
