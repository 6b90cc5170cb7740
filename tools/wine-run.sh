#!/usr/bin/env bash
# Runs a Windows program under Wine in the build tree's own prefix: wine-run.sh PREFIX PROGRAM
# [ARGS...]. The prefix is created at the first run (no display needed, no Mono or Gecko asked
# for); when Wine cannot start, one line says so and the exit status is 125.
set -uo pipefail
[ $# -ge 2 ] || { echo "usage: $0 PREFIX PROGRAM [ARGS...]" >&2; exit 2; }
export WINEPREFIX="$(realpath -m "$1")"
shift
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    if ! command -v wine >/dev/null || ! wine wineboot -i >/dev/null 2>&1 || ! wineserver -w; then
        echo "Wine cannot start here (prefix $WINEPREFIX): the Windows tests cannot run." >&2
        rm -rf "$WINEPREFIX"
        exit 125
    fi
fi
# One Wine server for a whole test run, kept a while after its last program ends: a server that is
# shutting down while the next program starts can make that program fail.
wineserver -p 30 2>/dev/null || true
exec wine "$@"
