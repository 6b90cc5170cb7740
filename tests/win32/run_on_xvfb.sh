#!/usr/bin/env bash
# Runs a Windows program that opens windows under Wine, on a private Xvfb display and in a Wine
# prefix of its own (made at the first run), in a Japanese locale so that Wine's own menus and
# message boxes use a Japanese font: run_on_xvfb.sh PREFIX PROGRAM [ARGS...]. Its exit status
# is the program's; a start in which Wine started nothing is made again (tools/wine-retry.sh).
set -uo pipefail
[ $# -ge 2 ] || { echo "usage: $0 PREFIX PROGRAM [ARGS...]" >&2; exit 2; }
for tool in Xvfb wine wineserver; do
    command -v "$tool" >/dev/null || { echo "run_on_xvfb.sh: $tool is missing" >&2; exit 2; }
done
export WINEPREFIX="$(realpath -m "$1")"
shift
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=ja_JP.UTF-8 LC_ALL=
# Wine names files in the character set of the Unix locale: without a Japanese one on the machine
# (LANG then falls back to ASCII), a file named in Japanese could not be made at all.
locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\?8' || export LC_CTYPE=C.UTF-8
. "$(dirname "$0")/private_display.sh"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wine wineboot -i >/dev/null 2>&1
    wineserver -w
fi
# VARN_WINE_DPI=144: the prefix's screen at 150 % (its system fonts, captions and scroll bars).
if [ -n "${VARN_WINE_DPI:-}" ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$VARN_WINE_DPI" /f \
        >/dev/null 2>&1
    wineserver -w
fi
"$(dirname "$0")/../../tools/wine-retry.sh" "$@"
