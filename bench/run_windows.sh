#!/usr/bin/env bash
# varn-unit dump of the demo file on Windows (the MinGW-w64 build under Wine) against Linux: as
# whole processes, Wine's start-up included, and the dump alone timed inside the process.
# run_windows.sh LINUX_BUILD WINDOWS_BUILD; medians of CLI_RUNS runs; figures only, never a verdict.
set -euo pipefail
linux=$(cd "${1:-build}" && pwd)
windows=$(cd "${2:-build-windows}" 2>/dev/null && pwd || true)
runs=${CLI_RUNS:-21}
here=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "$windows" ] || [ ! -x "$windows/src/varn-unit.exe" ] || [ ! -x "$linux/src/varn-unit" ]; then
    echo "== varn-unit on Windows: the Windows tree is not built (make windows), skipped"
    exit 0
fi
wine=("$here/tools/wine-run.sh" "$windows/wine-prefix")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$linux/tools/varn-demo" "$work/demo" >/dev/null
file="$work/demo/Unit.vz4"
"${wine[@]}" "$windows/src/varn-unit.exe" --help >/dev/null  # the prefix and its server ready

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
measure() {
    for _ in $(seq "$runs"); do
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null
        end=$(date +%s%N)
        echo $(((end - start) / 1000))
    done | median
}
ratio() { awk -v x="$1" -v y="$2" 'BEGIN {printf "%.2f", x / y}'; }

echo "== varn-unit dump of the demo file, Windows under Wine against Linux (median of $runs runs)"
linux_us=$(measure "$linux/src/varn-unit" dump "$file")
wine_us=$(measure "${wine[@]}" "$windows/src/varn-unit.exe" dump "$file")
start_us=$(measure "${wine[@]}" "$windows/src/varn-unit.exe" --version)
echo "Linux varn-unit dump:               ${linux_us} us"
echo "Windows varn-unit.exe dump (Wine):  ${wine_us} us ($(ratio "$wine_us" "$linux_us") x Linux)"
echo "  of which Wine's start of a program (varn-unit.exe --version): ${start_us} us"
if [ -x "$linux/bench/varn_dump_timer" ] && [ -x "$windows/bench/varn_dump_timer.exe" ]; then
    read -r linux_in bytes < <("$linux/bench/varn_dump_timer" "$file" "$runs")
    read -r wine_in _ < <("${wine[@]}" "$windows/bench/varn_dump_timer.exe" "$file" "$runs" | tr -d '\r')
    echo "dump alone, inside the process ($bytes bytes of CSV):"
    echo "  Linux ${linux_in} us, Windows under Wine ${wine_in} us ($(ratio "$wine_in" "$linux_in") x Linux)"
fi
