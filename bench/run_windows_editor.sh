#!/usr/bin/env bash
# The Windows editor under Wine on a private Xvfb, in a Wine prefix of the Windows tree's own
# (wine-bench-prefix, made at the first run): start-up of the editor on the demo folder to its
# window's first paint, beside a bare Win32 window of the same frame size started the same way
# (wine PROGRAM from the shell, one running Wine server for both, taken in turn), and beside a
# bare window holding as many plain controls of each class as the editor, of user32's own and of
# version 6 of the common controls (the editor's manifest) in turn; then the step
# to the next unit (and back) timed inside the editor, each step with the paint it causes.
# run_windows_editor.sh LINUX_BUILD WINDOWS_BUILD; medians of WINE_STARTUP_RUNS start-ups and of
# 2 x WINE_STEP_RUNS steps.
set -euo pipefail
linux=$(cd "${1:-build}" && pwd)
windows=$(cd "${2:-build-windows}" 2>/dev/null && pwd || true)
runs=${WINE_STARTUP_RUNS:-11}
steps=${WINE_STEP_RUNS:-50}
probe="$windows/bench/varn_win32_startup_probe.exe"
bare="$windows/bench/varn_win32_bare_window.exe"
bare_v6="$windows/bench/varn_win32_bare_window_v6.exe"
if [ -z "$windows" ] || [ ! -f "$probe" ] || [ ! -f "$bare" ] || [ ! -f "$bare_v6" ]; then
    echo "== varn-editor.exe under Wine: the Windows tree is not built (make windows), skipped"
    exit 0
fi
for tool in Xvfb wine wineserver; do
    command -v "$tool" >/dev/null || { echo "== varn-editor.exe under Wine: $tool is missing, skipped"; exit 0; }
done
export WINEPREFIX="$windows/wine-bench-prefix"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=ja_JP.UTF-8 LC_ALL=
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
cleanup() {
    wineserver -k 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "== varn-editor.exe under Wine: Xvfb did not start, skipped"; exit 0; }
export DISPLAY=":$(cat "$work/display")"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wine wineboot -i >/dev/null 2>&1
    wineserver -w
fi
# One server for the whole run, its system processes and the desktop process started before the
# first timed program and kept (a window that stays), as on Windows.
wineserver -p
wine cmd /c exit >/dev/null 2>&1
(cd "$work" && exec wine "$bare" --stay >/dev/null 2>&1) &
"$linux/tools/varn-demo" "$work/demo" >/dev/null

# Microseconds from the start of the process to its report; the report's other fields after.
started() {
    local start line
    start=$(date +%s%N)
    line=$(cd "$work/demo" && wine "$@" 2>/dev/null | tr -d '\r' | head -n 1)
    set -- $line
    echo "$(((${1:-0} - start) / 1000)) ${*:2}"
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# A first run of each (Wine's caches), not counted; it also gives the editor's frame size and its
# controls by class, for the bare window that holds as many.
read -r _ width height edits lists buttons statics _ < <(started "$probe")
controls=("$width" "$height" "$edits" "$lists" "$buttons" "$statics")
started "$bare" "$width" "$height" >/dev/null
started "$bare" "${controls[@]}" >/dev/null
started "$bare_v6" "${controls[@]}" >/dev/null
: >"$work/editor"
: >"$work/bare"
: >"$work/controls"
: >"$work/controls_v6"
for _ in $(seq "$runs"); do
    started "$probe" | cut -d' ' -f1 >>"$work/editor"
    started "$bare" "$width" "$height" | cut -d' ' -f1 >>"$work/bare"
    started "$bare" "${controls[@]}" | cut -d' ' -f1 >>"$work/controls"
    started "$bare_v6" "${controls[@]}" | cut -d' ' -f1 >>"$work/controls_v6"
done
editor_us=$(median <"$work/editor")
bare_us=$(median <"$work/bare")
controls_us=$(median <"$work/controls")
controls_v6_us=$(median <"$work/controls_v6")
# The step run's two lines (its start-up's, then the steps') read as one; then the bare window
# changing as many edit texts as the median step changes, as many times.
read -r _ _ _ _ _ _ _ _ count step p90 click changed boxes < <(cd "$work/demo" &&
    VARN_BENCH_STEPS="$steps" wine "$probe" 2>/dev/null | tr -d '\r' | tr '\n' ' ' && echo)
read -r _ _ _ _ _ _ _ _ loop < <(cd "$work/demo" && wine "$bare" --texts "$changed" "$count" 2>/dev/null |
    tr -d '\r' | tr '\n' ' ' && echo)

echo "== varn-editor.exe under Wine on a private Xvfb (start-up: median of $runs runs, window ${width}x${height})"
awk -v e="$editor_us" -v b="$bare_us" -v c="$controls_us" -v c6="$controls_v6_us" -v n="$edits $lists $buttons $statics" 'BEGIN {
    printf "windows editor: %-50s %8.1f ms\n", "start-up to first paint, editor on the demo folder", e / 1000
    printf "windows editor: %-50s %8.1f ms\n", "start-up to first paint, bare Win32 window", b / 1000
    r = e / b; printf "windows editor: %-50s %8.2f x (target <= 1.30 x) %s\n", "start-up ratio editor / bare window", r, r <= 1.3 ? "ok" : "OVER"
    split(n, k, " ")
    printf "windows editor: %-50s %8.1f ms\n", "bare window with " k[1] " edits, " k[2] " lists, " k[3] " buttons, " k[4] " statics", c / 1000
    printf "windows editor: %-50s %8.2f x\n", "  editor / that bare window", e / c
    printf "windows editor: %-50s %8.1f ms\n", "same controls, version 6 (the editor\047s manifest)", c6 / 1000
    printf "windows editor: %-50s %8.2f x\n", "  editor / that bare window", e / c6 }'
awk -v n="$count" -v s="$step" -v p="$p90" -v c="$click" 'BEGIN {
    printf "windows editor: %-50s %8.2f ms (target <= 2.00 ms) %s\n", "step to the next unit with its paint, median of " n, s / 1000, s <= 2000 ? "ok" : "OVER"
    printf "windows editor: %-50s %8.2f ms\n", "  the same step, 90th percentile", p / 1000
    printf "windows editor: %-50s %8.2f ms\n", "  the click alone (model and widgets), median", c / 1000 }'
awk -v n="$changed" -v b="$boxes" -v l="$loop" -v s="$step" 'BEGIN {
    printf "windows editor: %-50s %8.2f ms\n", "bare window: " n " edit texts changed, with the paint", l / 1000
    printf "windows editor: %-50s %8.2f x (a step changes %d of the %d edit boxes)\n", "  step / that bare loop", s / l, n, b }'
