#!/usr/bin/env bash
# Start-up: time from process start to the main window first exposed, and peak memory at that
# moment, on the demo folder; beside a minimal Qt program showing one empty window and a naive
# form as dense as the editor's (bench/dense_form.cpp); same build, same display.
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
# "microseconds peak-KiB": the median of each over $runs runs.
measure() {
    local program=("$@") times=() peaks=()
    for _ in $(seq "$runs"); do
        local start shown
        start=$(date +%s%N)
        read -r shown peak < <(cd "$demo" && "${program[@]}" 2>/dev/null | tail -n 1)
        times+=($(((shown - start) / 1000)))
        peaks+=("$peak")
    done
    echo "$(printf '%s\n' "${times[@]}" | median) $(printf '%s\n' "${peaks[@]}" | median)"
}
read -r editor editor_kib < <(measure "$build/bench/varn_startup_probe")
read -r bare bare_kib < <(measure "$build/bench/varn_bare_window")
read -r label label_kib < <(measure "$build/bench/varn_bare_window" label)
read -r dense dense_kib < <(measure "$build/bench/varn_dense_form")
echo "== start-up to first expose, and peak memory then ($QT_QPA_PLATFORM, median of $runs runs)"
echo "editor on the demo file: ${editor} us, ${editor_kib} KiB"
echo "bare Qt window:          ${bare} us, ${bare_kib} KiB"
echo "Qt window with a label:  ${label} us, ${label_kib} KiB"
echo "naive form as dense:     ${dense} us, ${dense_kib} KiB"
awk -v e="$editor" -v b="$bare" -v l="$label" -v d="$dense" -v em="$editor_kib" -v dm="$dense_kib" \
    'BEGIN { printf "time, ratio to the empty window: %.2f; to the window with a label: %.2f; to the dense form: %.2f (target <= 1.0)\n", e / b, e / l, e / d
             printf "peak memory, ratio to the dense form: %.2f (target <= 1.1)\n", em / dm }'
