#!/usr/bin/env bash
# varn-unit as whole processes on the demo file, side by side in one run: dump to CSV against
# xxd -p of the same file, the load of that CSV, diff of two files that differ in every unit, a
# patch of those differences made and applied, and
# check over 1,000 files in one call. Medians of CLI_RUNS runs; figures only, never a verdict.
set -euo pipefail
build=${1:-build}
build=$(cd "$build" && pwd)
runs=${CLI_RUNS:-21}
unit="$build/src/varn-unit"
if [ ! -x "$unit" ] || [ ! -x "$build/tools/varn-demo" ]; then
    echo "== varn-unit: not built in $build, skipped"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tools/varn-demo" "$work/demo"
a="$work/demo/Unit.vz4"
b="$work/other.vz4"

# The second file: every unit renamed (through load when it is there, else one byte of each name).
has() { "$unit" "$1" --help >/dev/null 2>&1; }
if has load; then
    { echo "unit,name"; for i in $(seq 400); do echo "$i,bench$i"; done; } >"$work/names.csv"
    "$unit" load "$a" --from "$work/names.csv" -o "$b" >/dev/null
else
    cp "$a" "$b"
    for i in $(seq 0 399); do
        printf 'Z' | dd of="$b" bs=1 seek=$((256 + 471 * i)) conv=notrunc status=none
    done
fi

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# Microseconds of one run of the command, the median of $runs; "failed (exit N)" instead when
# the command refuses (diff and check exit 1 when they find something, which is no failure), so
# that a refusal is never timed as if it were the work.
measure() {
    local status=0
    "$@" >/dev/null 2>&1 || status=$?
    if [ "$status" -gt 1 ]; then
        echo "failed (exit $status)"
        return
    fi
    for _ in $(seq "$runs"); do
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1 || true
        end=$(date +%s%N)
        echo $(((end - start) / 1000))
    done | median
}
# x / y with two decimals (or as many as the third argument says), none when a figure is missing.
ratio() {
    case "$1$2" in
        *[!0-9]*) echo "no figure" ;;
        *) awk -v x="$1" -v y="$2" -v d="${3:-2}" 'BEGIN {printf "%." d "f", x / y}' ;;
    esac
}

echo "== varn-unit: whole processes on the demo file (median of $runs runs)"
xxd_us=""
if command -v xxd >/dev/null; then
    xxd_us=$(measure xxd -p "$a")
    echo "xxd -p:                     ${xxd_us} us"
else
    echo "xxd -p:                     skipped, xxd is not installed (Debian package xxd)"
fi
dump_us=""
if has dump; then
    dump_us=$(measure "$unit" dump "$a" --format csv)
    echo "varn-unit dump --format csv: ${dump_us} us"
    [ -n "$xxd_us" ] && echo "  dump / xxd: $(ratio "$dump_us" "$xxd_us") (target <= 1.0)"
    # The dump loaded back into a copy: every cell read, checked and found unchanged.
    "$unit" dump "$a" --format csv >"$work/units.csv"
    load_us=$(measure "$unit" load "$a" --from "$work/units.csv" -o "$work/loaded.vz4")
    echo "varn-unit load of that CSV: ${load_us} us"
    echo "  load / dump: $(ratio "$load_us" "$dump_us") (target <= 1.5)"
    # The same without the write, whose flush to disk is the safe write's own cost.
    dry_us=$(measure "$unit" load "$a" --from "$work/units.csv" --dry-run)
    echo "varn-unit load --dry-run:   ${dry_us} us ($(ratio "$dry_us" "$dump_us") x the dump)"
    # The table as Japanese Excel saves it (CP932, CRLF), whose encoding load finds out first.
    if "$unit" dump "$a" --format csv --encoding cp932 2>/dev/null | sed 's/$/\r/' >"$work/units-cp932.csv"; then
        cp932_us=$(measure "$unit" load "$a" --from "$work/units-cp932.csv" --dry-run)
        echo "varn-unit load --dry-run of it as CP932: ${cp932_us} us ($(ratio "$cp932_us" "$dump_us") x the dump)"
    fi
    # A workbook of the whole file, written and read back (where this build has .xlsx).
    if "$unit" dump "$a" --format xlsx >"$work/units.xlsx" 2>/dev/null; then
        xlsx_us=$(measure "$unit" dump "$a" --format xlsx)
        echo "varn-unit dump --format xlsx: ${xlsx_us} us (target <= 50000)"
        xload_us=$(measure "$unit" load "$a" --from "$work/units.xlsx" --dry-run)
        echo "varn-unit load --dry-run of that .xlsx: ${xload_us} us (target <= 50000)"
    fi
else
    echo "varn-unit dump:             skipped, this build has no dump command"
fi
diff_us=$(measure "$unit" diff "$a" "$b")
echo "varn-unit diff (400 units differ): ${diff_us} us"
[ -n "$dump_us" ] && echo "  diff / dump: $(ratio "$diff_us" "$dump_us") (target <= 1.5)"

# A patch of the 400 renamed units made, and applied to the first file.
if has patch; then
    make_us=$(measure "$unit" patch make "$a" "$b" -o "$work/renamed.json")
    "$unit" patch make "$a" "$b" -o "$work/renamed.json" >/dev/null
    apply_us=$(measure "$unit" patch apply "$a" "$work/renamed.json" -o "$work/patched.vz4")
    echo "varn-unit patch make (400 units changed): ${make_us} us"
    echo "varn-unit patch apply of it:              ${apply_us} us"
    [ -n "$dump_us" ] && echo "  make / dump: $(ratio "$make_us" "$dump_us"), apply / dump: $(ratio "$apply_us" "$dump_us") (target <= 2.0 each)"
fi

# 1,000 copies beside the demo's UNIT picture folder, checked in one call.
for i in $(seq -w 1000); do cp "$a" "$work/demo/copy$i.vz4"; done
check_runs=$(((runs + 1) / 2))
check_us=$(runs=$check_runs measure "$unit" check "$work"/demo/copy*.vz4)
echo "varn-unit check of 1000 files: ${check_us} us, $(ratio "$check_us" 1000000 3) ms per file (target <= 1 ms; median of $check_runs runs)"
