#!/usr/bin/env bash
# cmake --install into a temporary prefix; a file manager's view of a .vz4 file (its type and the
# entry that opens it); then the installed editor started as the menu entry's Exec line says, with
# a data file, by a user who never ran it: the first start copies the
# installed default settings into the user's folder and remembers the file there, the backup
# lands beside them, and a second editor started from the menu meanwhile for another game's file
# writes it, with that file's own original beside the same settings.
# usage: installed_start_test.sh BUILD_DIR APP_ID VARN_DEMO
set -euo pipefail
build=$1 app_id=$2 demo=$3
tmp=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    for f in "$tmp"/*.err; do [ -s "$f" ] && { echo "--- $f"; cat "$f"; }; done >&2
    exit 1
}

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/varn-editor bin/varn-unit share/varn-editor/KWCFG.DAT \
    share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
    share/mime/packages/$app_id.xml share/man/man1/varn-editor.1.gz share/man/man1/varn-unit.1.gz \
    share/icons/hicolor/{16x16,32x32,48x48,128x128,256x256}/apps/varn-editor.png \
    share/icons/hicolor/scalable/apps/varn-editor.svg; do
    [ -f "$prefix/$f" ] || fail "cmake --install left no $f"
done
[ "$("$prefix/bin/varn-editor" --version)" = "$("$prefix/bin/varn-unit" --version | sed 's/varn-unit/varn-editor/')" ] ||
    fail "varn-editor --version differs from varn-unit's"

"$demo" "$tmp/game"
mkdir -p "$tmp/home" "$tmp/run"
chmod 700 "$tmp/run"

# What a file manager asks when a .vz4 is double-clicked: the file's media type, and the menu
# entry that opens that type (GIO's answer, from the prefix's databases alone).
desktop=$prefix/share/applications/$app_id.desktop
type=$(sed -n 's/^MimeType=\([^;]*\);.*/\1/p' "$desktop")
update-mime-database "$prefix/share/mime" 2>/dev/null
update-desktop-database "$prefix/share/applications"
as_user=(env -u XDG_CONFIG_HOME HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share"
    XDG_DATA_DIRS="$prefix/share:/usr/share" XDG_RUNTIME_DIR="$tmp/run" PATH="$prefix/bin:$PATH")
seen=$("${as_user[@]}" gio info -a standard::content-type "$tmp/game/Unit.vz4" |
    sed -n 's/.*standard::content-type: //p')
[ "$seen" = "$type" ] || fail "a file manager takes Unit.vz4 for '$seen', not $type"
opener=$("${as_user[@]}" gio mime "$type" | sed -n 1p)
grep -qF "$app_id.desktop" <<<"$opener" || fail "the menu entry is not what opens $type: $opener"
read -ra exec_line < <(sed -n 's/^Exec=//p' "$desktop")
# Starts the menu entry's command in the user's home, %f replaced by the given files.
start() {
    local name=$1 words=()
    shift
    for w in "${exec_line[@]}"; do
        if [ "$w" = "%f" ]; then words+=("$@"); else words+=("$w"); fi
    done
    (cd "$tmp/home" && exec "${as_user[@]}" QT_QPA_PLATFORM=offscreen "${words[@]}") \
        >"$tmp/$name.out" 2>"$tmp/$name.err" &
    pids+=($!)
}
wait_for() {
    for _ in $(seq 300); do
        if eval "$1"; then return 0; fi
        sleep 0.1
    done
    return 1
}

config=$tmp/home/.config/varn-editor
start first "$tmp/game/Unit.vz4"
expected="$(cut -d, -f1-6 "$prefix/share/varn-editor/KWCFG.DAT"),$tmp/game/Unit.vz4"
wait_for '[ "$(cat "$config/KWCFG.DAT" 2>/dev/null)" = "$expected" ]' ||
    fail "the first start left $config/KWCFG.DAT as '$(cat "$config/KWCFG.DAT" 2>/dev/null)', not '$expected'"
wait_for '[ -e "$tmp/game/.Unit.vz4.lock" ]' || fail "the editor never opened the data file"
kill -0 "${pids[0]}" 2>/dev/null || fail "the editor ended"
cmp -s "$tmp/game/Unit.vz4" "$config/UNIT_VZ4.BAK" || fail "no backup beside the user's settings"
[ ! -e "$tmp/home/KWCFG.DAT" ] && [ ! -e "$tmp/home/UNIT_VZ4.BAK" ] ||
    fail "the start wrote into the working folder"

"$demo" "$tmp/other"
start second "$tmp/other/Unit.vz4"
wait_for '[ -e "$tmp/other/.Unit.vz4.lock" ]' || fail "the second editor never opened its data file"
wait_for '[ "$(cat "$config/KWCFG.DAT" 2>/dev/null)" = "${expected%,*},$tmp/other/Unit.vz4" ]' ||
    fail "a second editor from the menu for another file did not write its settings"
kill -0 "${pids[1]}" 2>/dev/null || fail "the second editor ended"
cmp -s "$tmp/game/Unit.vz4" "$config/UNIT_VZ4.BAK" || fail "the backup is no longer the first file's"
originals=("$config"/UNIT_VZ4.*.BAK)
[ "${#originals[@]}" = 1 ] && cmp -s "$tmp/other/Unit.vz4" "${originals[0]}" ||
    fail "the second file has no original of its own beside the settings"
echo "installed editor: seeded $config/KWCFG.DAT, opened the file, a second start for another file writes it"
