#!/usr/bin/env bash
# The unit table, offscreen, beside a bare QTableView of the same size.
set -euo pipefail
build=${1:-build}
QT_QPA_PLATFORM=offscreen "$build/bench/varn_table_bench" 2>/dev/null
