#!/usr/bin/env bash
# Makes the README's picture of the main window again: the editor of BUILD_DIR started on a fresh
# demo game folder on a private Xvfb display, its main window captured into OUT (a PNG).
# Needs Xvfb and xdotool (tools/install-deps.sh test) and ImageMagick's import.
# usage: tools/screenshot.sh [BUILD_DIR [OUT]]
set -euo pipefail
build=${1:-build}
out=${2:-docs/main-window.png}
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is missing" >&2; exit 2; }
done
tmp=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

"$build/tools/varn-demo" "$tmp/demo"
mkdir -m 700 "$tmp/run"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$tmp/display")
editor=$(realpath "$build/src/varn-editor")
(cd "$tmp/demo" && exec env XDG_RUNTIME_DIR="$tmp/run" QT_QPA_PLATFORM=xcb "$editor") &
pids+=($!)
window=$(timeout 30 xdotool search --sync --onlyvisible --name ' - リアルタイムヴェルダリスユニットエディター$' | head -1)
sleep 1  # the first unit and its picture painted
import -window "$window" "$out"
echo "wrote $out"
