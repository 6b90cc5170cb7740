#!/usr/bin/env bash
# The Windows installer run silently into a fresh Wine prefix of its own, in one of its two
# modes: installer_test.sh MODE PREFIX SETUP EDITOR UNIT SETTINGS README DEMO RUN_AS.
#   current  as a user without administrator rights would (RUN_AS runs a program so): the
#            programs, the settings file and the read-me under %LOCALAPPDATA%\Programs\varn-editor,
#            the Start-menu entries and the .vz4 association of that user (HKCU).
#   all      /ALLUSERS, refused without administrator rights before anything is written, then as
#            an administrator: Program Files, the all-users Start menu, HKLM.
# Either way it lists itself as an application; the editor started from its Start-menu entry and a
# .vz4 opened through its association run with the user's settings seeded from the installed
# default; the uninstaller takes all of that away again, leaves the prefix's folders as they were
# and keeps the user's settings.
set -uo pipefail
[ $# -eq 9 ] || {
    echo "usage: $0 current|all PREFIX SETUP EDITOR UNIT SETTINGS README DEMO RUN_AS" >&2
    exit 2
}
mode=$1
prefix=$(realpath -m "$2")
setup=$3 editor=$4 unit=$5 settings=$6 readme=$7 demo=$8 run_as=$9
case $mode in current | all) ;; *) echo "$0: no mode $mode" >&2; exit 2 ;; esac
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
windowsPath() { WINEPREFIX=$prefix WINEDEBUG=-all winepath -w "$1" 2>/dev/null | tr -d '\r'; }
unixPath() { WINEPREFIX=$prefix WINEDEBUG=-all winepath -u "$1" 2>/dev/null | tr -d '\r'; }
# A key as reg exports it (UTF-16, which keeps Japanese whatever the console's code page), in UTF-8.
exported() {
    local file="$prefix/exported.reg"
    rm -f "$file"
    run reg export "$1" "$(windowsPath "$file")" /y >/dev/null 2>&1
    [ -f "$file" ] && iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r'
    rm -f "$file"
}
folderOf() { run cmd /c echo "%$1%" | tr -d '\r' | tail -1; }
# Runs a Windows program as WHO (admin, or user: without administrator rights) and puts its whole
# exit status in $status (a Unix caller sees only the low byte of Windows' 740).
as() {
    status=$(run "$run_as" "$@" | tr -d '\r' | tail -1)
    [[ $status =~ ^[0-9]+$ ]] || status="none"
}
# The prefix's files outside Windows' own folder and the temporary ones, and the user's settings
# folder, which the uninstaller keeps.
files() {
    (cd "$prefix/drive_c" && find . -path ./windows -prune -o -path './users/*/Temp' -prune -o \
        -path './users/*/AppData/Roaming/varn-editor' -prune -o -print) | sort
}
# Every registry entry that names the program, of the machine and of the user.
traces() {
    { exported 'HKLM\Software'; exported 'HKCU\Software'; } | grep -i 'varn'
}

rm -rf "$prefix" "$prefix.lock"
run cmd /c exit || { echo "FAILED: no Wine prefix" >&2; exit 1; }
# No menu entries on this machine's desktop for the prefix's Start menu (Wine's menu builder would
# make them in the home folder and keep a note of them in the prefix's registry).
run reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /t REG_SZ /d "" /f >/dev/null
local_app=$(folderOf LOCALAPPDATA)
app_data=$(folderOf APPDATA)
program_data=$(folderOf ProgramData)
program_files=$(folderOf ProgramFiles)
for folder in "$local_app" "$app_data" "$program_data" "$program_files"; do
    [ -n "$folder" ] && [ "${folder#%}" = "$folder" ] ||
        { echo "FAILED: no user or system folders in the prefix" >&2; exit 1; }
done
product=リアルタイムヴェルダリスユニットエディター
user_menu=$(unixPath "$app_data\\Microsoft\\Windows\\Start Menu\\Programs")/$product
all_menu=$(unixPath "$program_data\\Microsoft\\Windows\\Start Menu\\Programs")/$product
user_dir="$local_app\\Programs\\varn-editor"
all_dir="$program_files\\varn-editor"
user=$(unixPath "$app_data")/varn-editor
key_path='Software\Microsoft\Windows\CurrentVersion\Uninstall\varn-editor'
if [ "$mode" = current ]; then
    install_dir=$user_dir menu=$user_menu root=HKCU other_dir=$all_dir other_menu=$all_menu other_root=HKLM
else
    install_dir=$all_dir menu=$all_menu root=HKLM other_dir=$user_dir other_menu=$user_menu other_root=HKCU
fi
installed=$(unixPath "$install_dir")
setup_path=$(windowsPath "$setup")

# The installer never asks for elevation, in either mode: a per-user install must not.
grep -aq 'level="asInvoker"' "$setup" || fail "the installer asks for administrator rights"

before=$(files)
if [ "$mode" = all ]; then
    # Refused before anything is written: without administrator rights (the code Windows gives
    # to "elevation required"), and with both modes asked for.
    while read -r expected who switches; do
        as "$who" "$setup_path" /S $switches
        [ $status -eq "$expected" ] || fail "$switches by $who ended with $status, not $expected"
        [ "$(files)" = "$before" ] || fail "$switches by $who wrote: $(diff <(echo "$before") <(files) | grep '^>')"
        [ -z "$(traces)" ] || fail "$switches by $who wrote registry entries"
    done <<'EOF'
740 user /ALLUSERS
2 admin /ALLUSERS /CURRENTUSER
EOF
    as admin "$setup_path" /S /ALLUSERS
else
    as user "$setup_path" /S
fi
[ $status -eq 0 ] || { echo "FAILED: the installer ended with $status" >&2; exit 1; }

for pair in "bin/varn-editor.exe:$editor" "bin/varn-unit.exe:$unit" \
    "share/varn-editor/KWCFG.DAT:$settings" "README.txt:$readme"; do
    cmp -s "$installed/${pair%%:*}" "${pair#*:}" || fail "installed ${pair%%:*} is not the build's"
done
[ -f "$installed/uninstall.exe" ] || fail "no uninstaller"
for entry in ユニットエディター "varn-unit コマンドプロンプト" お読みください; do
    [ -f "$menu/$entry.lnk" ] || fail "no Start-menu entry $entry"
done
classes="$root\\Software\\Classes"
[ "$(value "$classes\\.vz4" "")" = varn-editor.vz4 ] || fail ".vz4 is not the editor's in $root"
opens=$(value "$classes\\varn-editor.vz4\\shell\\open\\command" "")
[ "$opens" = "\"$install_dir\\bin\\varn-editor.exe\" \"%1\"" ] || fail ".vz4 opens with: $opens"
[ "$(value "$classes\\varn-editor.vz4\\DefaultIcon" "")" = "$install_dir\\bin\\varn-editor.exe,0" ] ||
    fail "the .vz4 icon is not the editor's"
apps="$root\\$key_path"
exported "$apps" | grep -qx '"DisplayName"="リアルタイムヴェルダリスユニットエディター"' ||
    fail "not listed under its name in $root"
[ "$(value "$apps" UninstallString)" = "\"$install_dir\\uninstall.exe\"" ] || fail "no uninstall command"
# Nothing in the other mode's places.
[ -e "$(unixPath "$other_dir")" ] && fail "installed into $other_dir too"
[ -e "$other_menu" ] && fail "made the Start-menu folder of the other mode"
for key in "$other_root\\Software\\Classes\\.vz4" "$other_root\\Software\\Classes\\varn-editor.vz4" \
    "$other_root\\$key_path"; do
    run reg query "$key" >/dev/null 2>&1 && fail "made the key $key"
done
# The installed command-line tool runs.
run "$installed/bin/varn-unit.exe" --version | grep -q . || fail "the installed varn-unit does not run"

# The editor as the user meets it, on a display of its own: Wine's server, started without one,
# is ended first (a window shown through it would be shown nowhere).
game="$prefix/game"
run "$demo" "$game" >/dev/null || fail "no demo folder"
rm -f "$game/KWCFG.DAT"
document=$(windowsPath "$game/Unit.vz4")
program=${opens#\"}
program=${program%%\"*}
home=$(unixPath "$(folderOf USERPROFILE)")
WINEPREFIX=$prefix wineserver -k 2>/dev/null
(
    export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    . "$here/tests/win32/private_display.sh"
    # Whether a window of the installed editor is shown on this display (Wine names each window's
    # process, whose command line is the program's Windows path).
    shown() {
        local window pid
        for window in $(xdotool search --onlyvisible --name . 2>/dev/null); do
            pid=$(xdotool getwindowpid "$window" 2>/dev/null) || continue
            tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | head -1 | sed 's/ *$//' |
                grep -qixF "$install_dir\\bin\\varn-editor.exe" && return 0
        done
        return 1
    }
    # Started from its Start-menu entry (in the user's home, which holds no settings): it seeds the
    # user's folder from the installed default and shows its window.
    (cd / && wine start /unix "$menu/ユニットエディター.lnk" >/dev/null 2>&1 &)
    for _ in $(seq 120); do cmp -s "$user/KWCFG.DAT" "$settings" && shown && break; sleep 0.5; done
    cmp -s "$user/KWCFG.DAT" "$settings" || fail "started from the Start menu, no settings seeded in $user"
    shown || fail "the Start-menu entry showed no window of the installed editor"
    [ -e "$home/KWCFG.DAT" ] && fail "settings in the shortcut's working folder"
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    rm -rf "$user"
    # A .vz4 in a game folder opened as Explorer opens it on a double click: the installed editor
    # shows it, with its settings and backup in the user's folder, the settings seeded from the
    # installed default. For all users Wine's start finds the association itself (HKLM's classes
    # are its HKEY_CLASSES_ROOT); it reads none from HKCU\Software\Classes, which Windows joins to
    # the system's, so for the user the command the association names is run with the file for %1.
    if [ "$mode" = all ]; then
        (cd "$game" && wine start /unix "$game/Unit.vz4" >/dev/null 2>&1 &)
    else
        (cd "$game" && wine "$program" "$document" >/dev/null 2>&1 &)
    fi
    for _ in $(seq 120); do cmp -s "$user/UNIT_VZ4.BAK" "$game/Unit.vz4" && break; sleep 0.5; done
    cmp -s "$user/UNIT_VZ4.BAK" "$game/Unit.vz4" || fail "the editor made no backup in $user"
    [ -f "$user/KWCFG.DAT" ] || fail "no settings in the user's folder"
    [ -e "$game/UNIT_VZ4.BAK" ] && fail "a backup in the game folder"
    exit $((failures > 0))
) || failures=$((failures + 1))
rm -rf "$game"

# The uninstaller in its own folder (_?=, so that its status is its own and not that of the copy
# it starts in the temporary folder) refuses without administrator rights to take away what was
# installed for all users, and leaves it whole.
uninstaller=$(windowsPath "$installed/uninstall.exe")
if [ "$mode" = all ]; then
    as user "$uninstaller" /S "_?=$install_dir"
    [ $status -eq 740 ] || fail "the uninstaller without administrator rights ended with $status"
    [ -f "$installed/bin/varn-editor.exe" ] && [ -f "$menu/ユニットエディター.lnk" ] &&
        [ -n "$(value "$apps" UninstallString)" ] || fail "the refused uninstaller took something away"
fi

# What the user's editor has made since is kept; everything the installer made goes.
mkdir -p "$user"
echo "10,20,480,640,1,1," >"$user/KWCFG.DAT"
if [ "$mode" = all ]; then as admin "$uninstaller" /S; else as user "$uninstaller" /S; fi
[ $status -eq 0 ] || fail "the uninstaller ended with $status"
# It goes on in a copy of itself after the first one has ended.
for _ in $(seq 120); do [ -e "$installed" ] || break; sleep 0.5; done
[ -e "$installed" ] && fail "left behind: $(find "$installed" | tr '\n' ' ')"
[ -e "$menu" ] && fail "left the Start-menu folder"
for key in "$classes\\.vz4" "$classes\\varn-editor.vz4" "$apps"; do
    run reg query "$key" >/dev/null 2>&1 && fail "left the key $key"
done
left=$(traces)
[ -z "$left" ] || fail "left registry entries: $left"
after=$(files)
[ "$after" = "$before" ] || fail "the prefix's folders differ: $(diff <(echo "$before") <(echo "$after"))"
[ "$(cat "$user/KWCFG.DAT" 2>/dev/null)" = "10,20,480,640,1,1," ] || fail "took the user's settings"
[ $failures -eq 0 ] && echo "installed ($mode), started, found and uninstalled without a trace"
exit $((failures > 0))
