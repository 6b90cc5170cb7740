#!/usr/bin/env bash
# The Windows installer run silently into a fresh Wine prefix of its own, as a user without
# administrator rights would: installer_test.sh PREFIX SETUP EDITOR UNIT SETTINGS README DEMO. It
# puts the programs, the settings file and the read-me under %LOCALAPPDATA%\Programs\varn-editor,
# the Start-menu entries and the user's .vz4 association (read back with Wine's reg) and lists
# itself as an application; a .vz4 opened by the command of its association is shown by the
# installed editor with the user's settings; the uninstaller takes all of that away again and
# keeps the user's settings.
set -uo pipefail
[ $# -eq 7 ] || { echo "usage: $0 PREFIX SETUP EDITOR UNIT SETTINGS README DEMO" >&2; exit 2; }
prefix=$(realpath -m "$1")
setup=$2 editor=$3 unit=$4 settings=$5 readme=$6 demo=$7
here=$(cd "$(dirname "$0")/../.." && pwd)
run() { "$here/tools/wine-run.sh" "$prefix" "$@"; }
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
# Wine names files in the character set of the Unix locale: a Japanese one where the machine has
# it, else UTF-8 (as in run_on_xvfb.sh).
export LANG=ja_JP.UTF-8 LC_ALL=
locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\?8' || export LC_CTYPE=C.UTF-8
# The value of a registry entry as reg prints it ("" for the default one); empty when missing.
value() {
    run reg query "$1" $([ -n "$2" ] && echo /v "$2" || echo /ve) 2>/dev/null | tr -d '\r' |
        sed -n 's/^    [^ ].*REG_[A-Z_]*    //p' | head -1
}
# A key as reg exports it (UTF-16, which keeps Japanese whatever the console's code page), in UTF-8.
exported() {
    local file="$prefix/exported.reg"
    rm -f "$file"
    run reg export "$1" "$(WINEPREFIX=$prefix WINEDEBUG=-all winepath -w "$file" | tr -d '\r')" /y \
        >/dev/null 2>&1
    [ -f "$file" ] && iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r'
}
unixPath() { WINEPREFIX=$prefix WINEDEBUG=-all winepath -u "$1" 2>/dev/null | tr -d '\r'; }
folderOf() { run cmd /c echo "%$1%" | tr -d '\r' | tail -1; }

rm -rf "$prefix" "$prefix.lock"
run "$setup" /S
status=$?
[ $status -eq 0 ] || { echo "FAILED: the installer ended with $status" >&2; exit 1; }

local_app=$(folderOf LOCALAPPDATA)
app_data=$(folderOf APPDATA)
[ -n "$local_app" ] && [ -n "$app_data" ] || { echo "FAILED: no user folders in the prefix" >&2; exit 1; }
install_dir="$local_app\\Programs\\varn-editor"
installed=$(unixPath "$install_dir")
menu=$(unixPath "$app_data\\Microsoft\\Windows\\Start Menu\\Programs")/リアルタイムヴェルダリスユニットエディター
user=$(unixPath "$app_data")/varn-editor

for pair in "bin/varn-editor.exe:$editor" "bin/varn-unit.exe:$unit" \
    "share/varn-editor/KWCFG.DAT:$settings" "README.txt:$readme"; do
    cmp -s "$installed/${pair%%:*}" "${pair#*:}" || fail "installed ${pair%%:*} is not the build's"
done
[ -f "$installed/uninstall.exe" ] || fail "no uninstaller"
for entry in ユニットエディター "varn-unit コマンドプロンプト" お読みください; do
    [ -f "$menu/$entry.lnk" ] || fail "no Start-menu entry $entry"
done
classes='HKCU\Software\Classes'
[ "$(value "$classes\\.vz4" "")" = varn-editor.vz4 ] || fail ".vz4 is not the editor's"
opens=$(value "$classes\\varn-editor.vz4\\shell\\open\\command" "")
[ "$opens" = "\"$install_dir\\bin\\varn-editor.exe\" \"%1\"" ] || fail ".vz4 opens with: $opens"
[ "$(value "$classes\\varn-editor.vz4\\DefaultIcon" "")" = "$install_dir\\bin\\varn-editor.exe,0" ] ||
    fail "the .vz4 icon is not the editor's"
apps='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\varn-editor'
exported "$apps" | grep -qx '"DisplayName"="リアルタイムヴェルダリスユニットエディター"' ||
    fail "not listed under its name"
[ "$(value "$apps" UninstallString)" = "\"$install_dir\\uninstall.exe\"" ] || fail "no uninstall command"
# The installed command-line tool runs.
run "$installed/bin/varn-unit.exe" --version | grep -q . || fail "the installed varn-unit does not run"

# A .vz4 in a game folder opened as Explorer opens it on a double click, by the command its
# association names with the file for %1 (Wine's start would not find it: Wine reads no classes
# from HKCU\Software\Classes, which Windows joins to the system's): the installed editor shows it,
# with its settings and backup in the user's folder, the settings seeded from the installed
# default. Wine's server, started without a display, is ended first: a window shown through it
# would be shown nowhere.
game="$prefix/game"
run "$demo" "$game" >/dev/null || fail "no demo folder"
rm -f "$game/KWCFG.DAT"
document=$(WINEPREFIX=$prefix WINEDEBUG=-all winepath -w "$game/Unit.vz4" | tr -d '\r')
program=${opens#\"}
program=${program%%\"*}
WINEPREFIX=$prefix wineserver -k 2>/dev/null
(
    export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    . "$here/tests/win32/private_display.sh"
    cd "$game" && wine "$program" "$document" >/dev/null 2>&1 &
    for _ in $(seq 120); do cmp -s "$user/UNIT_VZ4.BAK" "$game/Unit.vz4" && break; sleep 0.5; done
    cmp -s "$user/UNIT_VZ4.BAK" "$game/Unit.vz4" || fail "the editor made no backup in $user"
    [ -f "$user/KWCFG.DAT" ] || fail "no settings in the user's folder"
    [ -e "$game/UNIT_VZ4.BAK" ] && fail "a backup in the game folder"
    exit $((failures > 0))
) || failures=$((failures + 1))

# What the user's editor has made since is kept; everything the installer made goes.
mkdir -p "$user"
echo "10,20,480,640,1,1," >"$user/KWCFG.DAT"
run "$installed/uninstall.exe" /S || fail "the uninstaller ended with $?"
# It goes on in a copy of itself after the first one has ended.
for _ in $(seq 120); do [ -e "$installed" ] || break; sleep 0.5; done
[ -e "$installed" ] && fail "left behind: $(find "$installed" | tr '\n' ' ')"
[ -e "$menu" ] && fail "left the Start-menu folder"
for key in "$classes\\.vz4" "$classes\\varn-editor.vz4" "$apps"; do
    run reg query "$key" >/dev/null 2>&1 && fail "left the key $key"
done
[ "$(cat "$user/KWCFG.DAT" 2>/dev/null)" = "10,20,480,640,1,1," ] || fail "took the user's settings"
[ $failures -eq 0 ] && echo "installed, found and uninstalled without a trace"
exit $((failures > 0))
