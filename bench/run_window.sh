#!/usr/bin/env bash
# The real main window, offscreen: show, step and fill figures.
set -euo pipefail
build=${1:-build}
echo "== main window (offscreen)"
QT_QPA_PLATFORM=offscreen "$build/bench/varn_window_bench" 2>/dev/null
