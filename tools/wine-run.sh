#!/usr/bin/env bash
# Runs a Windows program under Wine in the build tree's own prefix: wine-run.sh PREFIX PROGRAM
# [ARGS...]. The prefix is created at the first run (no display needed, no Mono or Gecko asked
# for); when Wine cannot start, one line says so and the exit status is 125. A start in which Wine
# started nothing is made again (tools/wine-retry.sh).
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
# Runs a command holding none of this run's descriptors: what it leaves running (Wine's server
# and its system processes) must not keep a caller such as ctest waiting for the end of an output.
detached() {
    (
        for fd in /proc/$BASHPID/fd/*; do
            n=${fd##*/}
            [ "$n" -gt 2 ] && eval "exec $n>&-"
        done
        exec "$@" </dev/null >/dev/null 2>&1
    )
}
# One Wine server for a whole test run, kept 30 seconds after its last program ends (a server
# that is shutting down while the next program starts can make that program fail); the run that
# starts it also starts Wine's system processes, detached. One run at a time makes the prefix
# ready, so that no program starts those processes with its own descriptors meanwhile.
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
create || exit 125
if detached wineserver -p30; then
    detached wine cmd /c exit
fi
exec 9>&-
exec "$(dirname "$0")/wine-retry.sh" "$@"
