#!/usr/bin/env bash
# The start command builds the program alone: the commands its build would run in a fresh
# build folder link the program and no test, test helper or benchmark. Read from ninja's
# listing of them, so nothing is compiled here.
set -uo pipefail
root="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

plan="$(bash "$root/tools/run.sh" --dry-run "$scratch/build" 2>&1)"
rc=$?
failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

[ $rc -eq 0 ] || fail "the dry run ended with $rc: $plan"
grep -q -E -- '-o hoofline( |$)' <<<"$plan" || fail "the program is not linked"
# The source folder's own path is left out: a checkout named like showday-bench/ is no benchmark.
others="$(grep -E 'tests/|bench/|tst_|bench_|testsupport|benchsupport|reliability_helper' \
    <<<"${plan//"$(realpath "$root")"/}")"
[ -z "$others" ] || fail "tests or benchmarks are built too:
$(head -5 <<<"$others" | cut -c1-160)"
# A dry run builds nothing.
[ ! -e "$scratch/build/hoofline" ] || fail "the dry run built the program"

if [ $failures -gt 0 ]; then
    echo "$failures check(s) failed; the plan began:"
    head -5 <<<"$plan" | cut -c1-160
    exit 1
fi
echo "The start command runs $(wc -l <<<"$plan") commands, none for tests or benchmarks."
