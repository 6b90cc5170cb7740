# Sourced by the Windows tests that show windows: a private Xvfb display of its own for Wine's
# windows, exported as DISPLAY, and stopped with the prefix's Wine server (WINEPREFIX) when the
# script that sourced it exits. Needs the Japanese locale settings of the caller set before.
private_display_tmp=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$private_display_tmp/display" 2>/dev/null &
private_display_xvfb=$!
stop_private_display() {
    wineserver -k 2>/dev/null
    kill "$private_display_xvfb" 2>/dev/null
    wait "$private_display_xvfb" 2>/dev/null
    rm -rf "$private_display_tmp"
}
trap stop_private_display EXIT
for _ in $(seq 100); do [ -s "$private_display_tmp/display" ] && break; sleep 0.1; done
[ -s "$private_display_tmp/display" ] || { echo "$0: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$private_display_tmp/display")"
