#!/usr/bin/env bash
# Runs a Windows program under Wine in the build tree's own prefix: wine-run.sh PREFIX PROGRAM
# [ARGS...]. The prefix is created at the first run, by one run at a time (no display needed, no
# Mono or Gecko asked for); when Wine cannot start, one line says so and the exit status is 125.
set -uo pipefail
[ $# -ge 2 ] || { echo "usage: $0 PREFIX PROGRAM [ARGS...]" >&2; exit 2; }
export WINEPREFIX="$(realpath -m "$1")"
shift
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
create() {
    [ -f "$WINEPREFIX/system.reg" ] && return 0
    mkdir -p "$WINEPREFIX"
    if ! command -v wine >/dev/null || ! wine wineboot -i >/dev/null 2>&1 || ! wineserver -w; then
        echo "Wine cannot start here (prefix $WINEPREFIX): the Windows tests cannot run." >&2
        rm -rf "$WINEPREFIX"
        return 125
    fi
}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    exec 9>"$WINEPREFIX.lock"
    flock 9
    create || exit 125
    exec 9>&-
fi
# One Wine server for a whole test run, kept a while after its last program ends: a server that is
# shutting down while the next program starts can make that program fail.
wineserver -p30 </dev/null >/dev/null 2>&1 || true
exec wine "$@"
