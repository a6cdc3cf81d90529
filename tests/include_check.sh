#!/usr/bin/env bash
# The include check on scratch trees: the tree as it is passes, and each forbidden edge,
# put into a copy of it, fails the check naming the file and the include.
set -uo pipefail
check="$1"
src="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

expect() { # expect <pass|fail> <case> <file> <include line>
    local want="$1" name="$2" file="$3" line="$4"
    rm -rf "$scratch/src" && cp -r "$src" "$scratch/src"
    if [ -n "$file" ]; then
        mkdir -p "$(dirname "$scratch/src/$file")"
        printf '%s\n' "$line" >>"$scratch/src/$file"
    fi
    out="$(bash "$check" "$scratch/src" 2>&1)"
    rc=$?
    if [ "$want" = pass ] && [ $rc -ne 0 ]; then
        echo "FAIL $name: the check refused an allowed tree: $out"
        failures=$((failures + 1))
    elif [ "$want" = fail ]; then
        local target=""
        if [[ "$line" == *\"* ]]; then
            target="${line#*\"}"
            target="${target%\"*}"
        fi
        if [ $rc -eq 0 ] || [[ "$out" != *"$file"* ]] || [[ "$out" != *"$target"* ]]; then
            echo "FAIL $name: rc=$rc, output: $out"
            failures=$((failures + 1))
        fi
    fi
}

expect pass "the tree as it is" "" ""
expect pass "a screen on the toolkit" booth/Scratch.cpp '#include "ui/Window.h"'
expect pass "the composition root sees all" CompositionRoot.cpp '#include "results/ResultsActivities.h"'
expect fail "a subsystem including another" booth/Scratch.cpp '#include "roster/TeamForm.h"'
expect fail "a subsystem including app" meet/Scratch.h '#include "app/MainWindow.h"'
expect fail "the toolkit including app" ui/Scratch.cpp '#include "app/Activities.h"'
expect fail "data including the report engine" data/Scratch.cpp '#include "report/Report.h"'
expect fail "the report engine including the toolkit" report/Scratch.cpp '#include "ui/Messages.h"'
expect fail "the web pages including the results screens" web/Scratch.cpp '#include "results/TeamStandingsSheet.h"'
expect fail "standings including a subsystem" standings/Scratch.cpp '#include "booth/ClassPlacings.h"'
expect fail "a folder outside the layers" extra/Scratch.cpp '// a file of no layer'
expect fail "an indented include" booth/Scratch.cpp '  #  include "export/ExportPath.h"'

[ $failures -eq 0 ] && echo "include check: all cases as expected"
exit $((failures > 0))
