#!/usr/bin/env bash
# Runs `wine PROGRAM [ARGS...]` in the environment given (prefix, display), starting it again
# when Wine started nothing: a failed status with nothing printed at all, which Wine now and then
# gives on a loaded machine. Every program of the project prints something when it fails, so a
# failure that printed anything is the program's own and is passed on as it is, never run again.
# Each new start is counted on stderr. Its exit status is the program's.
set -uo pipefail
[ $# -ge 1 ] || { echo "usage: $0 PROGRAM [ARGS...]" >&2; exit 2; }
starts=3
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for start in $(seq "$starts"); do
    wine "$@" >"$out" 2>"$err"
    status=$?
    if [ "$status" -eq 0 ] || [ -s "$out" ] || [ -s "$err" ] || [ "$start" -eq "$starts" ]; then
        break
    fi
    echo "wine-retry.sh: Wine started nothing for $1 (status $status); start $((start + 1)) of $starts" >&2
done
cat "$out"
cat "$err" >&2
exit "$status"
