#!/usr/bin/env bash
# The unit table, offscreen, beside a bare QTableView of the same size; then the editor's peak
# memory on the demo folder with the table closed and open (KWTABLE.DAT open=0 / open=1).
set -euo pipefail
build=${1:-build}
build=$(cd "$build" && pwd)
QT_QPA_PLATFORM=offscreen "$build/bench/varn_table_bench" 2>/dev/null

demo=$(mktemp -d)
runtime=$(mktemp -d)
trap 'rm -rf "$demo" "$runtime"' EXIT
chmod 700 "$runtime"
"$build/tools/varn-demo" "$demo" >/dev/null
# The peak resident size (VmHWM) of a real editor once both windows have been shown and painted.
peak() {
    printf 'open=%s\nplace=0,560,1000,400\n' "$1" >"$demo/KWTABLE.DAT"
    (cd "$demo" && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$runtime" \
        exec "$build/src/varn-editor" >/dev/null 2>&1) &
    local pid=$!
    sleep 3
    local kib
    kib=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "$kib"
}
closed=$(peak 0)
open=$(peak 1)
echo "table: peak memory of varn-editor on the demo folder: table closed ${closed} KiB, open ${open} KiB"
awk -v o="$open" -v c="$closed" 'BEGIN {
    r = o / c; printf "table: %-58s %8.2f x (target <= 1.15 x) %s\n", "peak memory open / closed ratio", r, r <= 1.15 ? "ok" : "OVER" }'
