#!/usr/bin/env bash
# Types Japanese into the editor of BUILD_DIR through a real input method, fcitx5 with mozc, on a
# private Xvfb display, and compares the bytes written: a name composed and confirmed on the menu
# bar, 12 in a weapon box (input method off) and in the hit points (mozc's full-width digits), a
# name cell of the unit table typed as bakugekiki and converted (爆撃機), and the table's find box
# while composing. It runs twice, once through each of Qt's input contexts that reach fcitx5:
# fcitx5's own (fcitx) and Qt's ibus one (ibus), which reaches fcitx5 through the ibus portal that
# fcitx5 serves (without it, Qt's ibus context wants an ibus-daemon installed). The pictures of the
# window on the way are left in BUILD_DIR/ime-check/fcitx/ and .../ibus/.
#
# Needs what `tools/install-deps.sh ime` installs (fcitx5, fcitx5-mozc, mozc-server,
# fcitx5-frontend-qt6, ImageMagick, D-Bus) and the x11 tests built (make build); `make ime-check`
# does both and runs this. mozc refuses to run as root: run as root, this runs itself as the user
# IME_CHECK_USER (default imecheck), which must exist (useradd -m imecheck) and be able to read
# BUILD_DIR. IME_CHECK_MODULES="fcitx" runs one of the two.
# Exit status: 0 when everything was stored as typed, 1 when a check failed, 77 when it cannot
# run here (a tool or the user missing). Not part of make test.
# usage: tools/ime-check.sh [BUILD_DIR]
set -uo pipefail
build=$(realpath "${1:-build}")
tests="$build/tests/varn_x11_tests"
for tool in fcitx5 fcitx5-remote Xvfb xdotool import dbus-run-session dbus-send; do
    command -v "$tool" >/dev/null || { echo "ime-check.sh: $tool is missing" >&2; exit 77; }
done
[ -e /usr/share/fcitx5/addon/mozc.conf ] && [ -x /usr/lib/mozc/mozc_server ] ||
    { echo "ime-check.sh: fcitx5-mozc or mozc-server is missing" >&2; exit 77; }
compgen -G "/usr/lib/*/qt6/plugins/platforminputcontexts/libfcitx5platforminputcontextplugin.so" >/dev/null ||
    { echo "ime-check.sh: fcitx5-frontend-qt6 is missing" >&2; exit 77; }
[ -x "$tests" ] || { echo "ime-check.sh: $tests is missing (make build)" >&2; exit 77; }
pictures="$build/ime-check"

if [ "$(id -u)" = 0 ]; then
    user=${IME_CHECK_USER:-imecheck}
    id "$user" >/dev/null 2>&1 ||
        { echo "ime-check.sh: mozc refuses root and the user $user does not exist" >&2; exit 77; }
    mkdir -p "$pictures" && chown "$user" "$pictures"
    exec runuser -u "$user" -- env -i PATH="$PATH" LANG=C.UTF-8 \
        IME_CHECK_MODULES="${IME_CHECK_MODULES:-}" "$0" "$build"
fi

failed=()
for module in ${IME_CHECK_MODULES:-fcitx ibus}; do
    echo "ime-check.sh: Qt's input context $module"
    mkdir -p "$pictures/$module"
    # A home of its own each time: mozc keeps its dictionary and settings there, fcitx5 its
    # configuration, Qt's ibus context the address fcitx5 gives it.
    home=$(mktemp -d)
    mkdir -m 700 "$home/run"
    portal=()
    [ "$module" = ibus ] && portal=(IBUS_USE_PORTAL=1)
    env HOME="$home" XDG_RUNTIME_DIR="$home/run" VARN_IME_CHECK=1 VARN_IME_MODULE="$module" \
        VARN_IME_PICTURES="$pictures/$module" "${portal[@]}" \
        dbus-run-session -- "$tests" --gtest_filter="InputMethod.*" --gtest_color=no ||
        failed+=("$module")
    rm -rf "$home"
done
echo "ime-check.sh: pictures in $pictures"
[ ${#failed[@]} = 0 ] || { echo "ime-check.sh: failed through ${failed[*]}" >&2; exit 1; }
