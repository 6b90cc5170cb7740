#!/usr/bin/env bash
# The Linux and the Windows varn-unit (under Wine) print the same bytes and exit with the same
# status for the same commands on the demo file: same_output_test.sh LINUX_BUILD WINDOWS_BUILD.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 LINUX_BUILD WINDOWS_BUILD" >&2; exit 2; }
here=$(cd "$(dirname "$0")/.." && pwd)
linux=$(realpath "$1")/src/varn-unit
windows=$(realpath "$2")/src/varn-unit.exe
prefix=$(realpath "$2")/wine-prefix
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$(realpath "$1")/tools/varn-demo" "$work/demo" >/dev/null
cd "$work/demo"
# A table as a script writes it for a spreadsheet: UTF-8 with its mark, a new Japanese name.
printf '\xEF\xBB\xBFunit,hp,name\n12,45,新しい名前\n' >edit.csv
# A file whose texts hold every double-byte sequence of Shift-JIS in turn (lead bytes 81-9F and
# E0-FC, each with every second byte) and the single bytes outside it, so that both systems'
# code pages are compared on all of them.
pairs=""
for lead in $(seq 129 159) $(seq 224 252); do
    for trail in $(seq 0 255); do
        printf -v pair '\\x%02x\\x%02x' "$lead" "$trail"
        pairs+=$pair
    done
done
singles='\x80\xa0\xfd\xfe\xff\x41'
for _ in 1 2 3 4 5 6 7; do printf "$pairs$singles"; done >sequence.bin
head -c 188656 sequence.bin >pairs.vz4
"$linux" load Unit.vz4 --from edit.csv -o changed.vz4 >/dev/null
"$linux" dump pairs.vz4 >pairs.csv
commands=(
    "--help"
    "fields"
    "dump Unit.vz4"
    "dump Unit.vz4 --format tsv --labels"
    "dump Unit.vz4 --format json --units 1-50 --fields name,hp,price"
    "diff Unit.vz4 changed.vz4"
    "diff Unit.vz4 changed.vz4 --format json"
    "dsb make Unit.vz4 changed.vz4 -o -"
    "check Unit.vz4 changed.vz4"
    "load Unit.vz4 --from edit.csv --dry-run"
    "diff Unit.vz4 none.vz4"
    "dump pairs.vz4"
    "dump pairs.vz4 --format json"
    "check pairs.vz4"
    "diff Unit.vz4 pairs.vz4"
    "load pairs.vz4 --from pairs.csv -o -"
)
# The Windows program's run of the command, its status in windowsStatus.
runWindows() {
    # shellcheck disable=SC2086 # each command is its words
    "$here/tools/wine-run.sh" "$prefix" "$windows" $1 >windows.out 2>windows.err
    windowsStatus=$?
}
same() {
    [ $linuxStatus -eq $windowsStatus ] && cmp -s linux.out windows.out &&
        cmp -s linux.err windows.err
}
failed=0
for c in "${commands[@]}"; do
    # shellcheck disable=SC2086 # each command is its words
    set +e
    "$linux" $c >linux.out 2>linux.err
    linuxStatus=$?
    runWindows "$c"
    set -e
    if [ ! -s linux.out ] && [ ! -s linux.err ]; then
        echo "varn-unit $c: printed nothing on Linux" >&2
        failed=1
    fi
    if ! same; then
        echo "varn-unit $c: Linux and Windows differ (status $linuxStatus, $windowsStatus)" >&2
        diff <(xxd linux.out) <(xxd windows.out) | head -5 >&2 || true
        diff linux.err windows.err | head -5 >&2 || true
        failed=1
    fi
done
[ $failed -eq 0 ] && echo "varn-unit on Linux and on Windows: the same bytes for ${#commands[@]} commands"
exit $failed
