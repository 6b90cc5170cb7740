#!/usr/bin/env bash
# Runs every benchmark of the build tree given and prints its figures.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
if [ -x "$build/bench/varn_core_bench" ]; then
    echo "== core: show + commit of one unit, fill of the unit list, undo/redo of a confirm (target 1 ms),"
    echo "   marks of one unit (50 µs), change list of every unit changed (20 ms), journal append with"
    echo "   its flush (2 ms; the flush's share: the append minus the entry written without flush),"
    echo "   the chart of every unit with 400 lines (5 ms), the units of the table's filter, a hover"
    echo "   (1 ms) and the chart's SVG file, the merge of three mods that each change every"
    echo "   unit and every cell of its grid (50 ms)"
    "$build/bench/varn_core_bench" --benchmark_min_time=0.5
fi
if [ -x "$build/bench/varn_chart_bench" ]; then
    echo "== chart: the chart window offscreen (open 50 ms, redraw after an edit 5 ms, hover 1 ms)"
    "$build/bench/varn_chart_bench" 2>/dev/null
fi
for extra in "$here"/run_window.sh "$here"/run_table.sh "$here"/run_startup.sh "$here"/run_cli.sh; do
    [ -e "$extra" ] && "$extra" "$build"
done
exit 0
