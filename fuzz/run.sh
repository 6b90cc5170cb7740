#!/usr/bin/env bash
# Runs every fuzz target of a libFuzzer build for the given seconds, a few at a time, and prints
# its figures. Usage: fuzz/run.sh <build folder> [seconds each] [targets at once]
# New inputs go to <build>/fuzz/work/<target>; an input that breaks a target is saved as
# <build>/fuzz/crashes/<target>-*, to be committed under fuzz/regressions/<target>/ with its fix.
set -uo pipefail
build=${1:?usage: fuzz/run.sh <build folder> [seconds] [parallel]}
seconds=${2:-60}
parallel=${3:-$(nproc)}
here=$(cd "$(dirname "$0")" && pwd)
out="$build/fuzz"
# Every target the build made (fuzz/CMakeLists.txt lists them).
targets=()
for program in "$out"/fuzz_*; do
    [ -f "$program" ] && [ -x "$program" ] && targets+=("${program##*/fuzz_}")
done
[ ${#targets[@]} -gt 0 ] || { echo "fuzz/run.sh: no fuzz targets in $out" >&2; exit 1; }
mkdir -p "$out/crashes" "$out/logs"
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
    export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi

run_one() {
    local t=$1
    local corpora=("$out/work/$t" "$out/corpus/$t")
    [ -d "$here/regressions/$t" ] && corpora+=("$here/regressions/$t")
    mkdir -p "$out/work/$t"
    "$out/fuzz_$t" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix="$out/crashes/$t-" "${corpora[@]}" \
        >"$out/logs/$t.log" 2>&1
    echo $? >"$out/logs/$t.rc"
}

running=0
for t in "${targets[@]}"; do
    run_one "$t" &
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

failed=0
printf '%-14s %8s %12s %10s %8s %s\n' target seconds executions exec/s corpus result
for t in "${targets[@]}"; do
    log="$out/logs/$t.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    corpus=$(find "$out/work/$t" -type f | wc -l)
    rc=$(cat "$out/logs/$t.rc")
    result=ok
    if [ "$rc" != 0 ]; then
        result="FAILED (exit $rc, see $log)"
        failed=1
    fi
    printf '%-14s %8s %12s %10s %8s %s\n' "$t" "$seconds" "${runs:-?}" "${speed:-?}" "$corpus" "$result"
done
crashes=$(find "$out/crashes" -type f | wc -l)
echo "inputs that broke a target: $crashes (in $out/crashes)"
if [ "$failed" != 0 ]; then
    for t in "${targets[@]}"; do
        [ "$(cat "$out/logs/$t.rc")" != 0 ] && tail -n 40 "$out/logs/$t.log"
    done
    exit 1
fi
exit 0
