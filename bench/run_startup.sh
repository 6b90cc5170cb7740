#!/usr/bin/env bash
# Start-up: time from process start to the main window first exposed, on the demo folder,
# beside a minimal Qt program showing one empty window; same build, same display.
set -euo pipefail
build=${1:-build}
build=$(cd "$build" && pwd)
runs=${STARTUP_RUNS:-21}
demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT
"$build/tools/varn-demo" "$demo"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# Another running editor would make the probe read-only; that does not change its start-up.
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
measure() {
    local program=("$@")
    for _ in $(seq "$runs"); do
        local start shown
        start=$(date +%s%N)
        shown=$(cd "$demo" && "${program[@]}" 2>/dev/null | tail -n 1)
        echo $(( (shown - start) / 1000 ))
    done | median
}
editor=$(measure "$build/bench/varn_startup_probe")
bare=$(measure "$build/bench/varn_bare_window")
label=$(measure "$build/bench/varn_bare_window" label)
echo "== start-up to first expose ($QT_QPA_PLATFORM, median of $runs runs)"
echo "editor on the demo file: ${editor} us"
echo "bare Qt window:          ${bare} us"
echo "Qt window with a label:  ${label} us"
awk -v e="$editor" -v b="$bare" -v l="$label" \
    'BEGIN { printf "ratio to the empty window: %.2f; to the window with a label: %.2f\n", e / b, e / l }'
