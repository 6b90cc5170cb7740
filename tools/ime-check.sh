#!/usr/bin/env bash
# Types Japanese into the editor of BUILD_DIR through a real input method, fcitx5 with mozc, on a
# private Xvfb display, and compares the bytes written: a name composed and confirmed on the menu
# bar, 12 in a weapon box (input method off) and in the hit points (mozc's full-width digits), and
# a name cell of the unit table typed as bakugekiki and converted (爆撃機). The pictures of the
# window on the way are left in BUILD_DIR/ime-check/.
#
# Needs fcitx5, fcitx5-mozc, mozc-server and fcitx5-frontend-qt6 (Debian), Xvfb, xdotool,
# ImageMagick's import, dbus-run-session, and the x11 tests built (make test or make build).
# mozc refuses to run as root: run as root, this runs itself as the user IME_CHECK_USER (default
# imecheck), which must exist (useradd -m imecheck) and be able to read BUILD_DIR.
# Exit status: 0 when everything was stored as typed, 1 when a check failed, 77 when it cannot
# run here (a tool or the user missing). Not part of make test.
# usage: tools/ime-check.sh [BUILD_DIR]
set -uo pipefail
build=$(realpath "${1:-build}")
tests="$build/tests/varn_x11_tests"
for tool in fcitx5 fcitx5-remote Xvfb xdotool import dbus-run-session dbus-send; do
    command -v "$tool" >/dev/null || { echo "ime-check.sh: $tool is missing" >&2; exit 77; }
done
[ -e /usr/lib/x86_64-linux-gnu/fcitx5/fcitx5-mozc.so ] || [ -n "$(find /usr/lib -name fcitx5-mozc.so 2>/dev/null)" ] ||
    { echo "ime-check.sh: fcitx5-mozc is missing" >&2; exit 77; }
[ -x "$tests" ] || { echo "ime-check.sh: $tests is missing (make build)" >&2; exit 77; }
pictures="$build/ime-check"

if [ "$(id -u)" = 0 ]; then
    user=${IME_CHECK_USER:-imecheck}
    id "$user" >/dev/null 2>&1 ||
        { echo "ime-check.sh: mozc refuses root and the user $user does not exist" >&2; exit 77; }
    mkdir -p "$pictures" && chown "$user" "$pictures"
    exec runuser -u "$user" -- env -i PATH="$PATH" LANG=C.UTF-8 "$0" "$build"
fi

mkdir -p "$pictures"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# A home of its own: mozc keeps its dictionary and settings there, fcitx5 its configuration.
export HOME="$home" XDG_RUNTIME_DIR="$home/run" VARN_IME_CHECK=1 VARN_IME_PICTURES="$pictures"
mkdir -m 700 "$XDG_RUNTIME_DIR"
dbus-run-session -- "$tests" --gtest_filter="InputMethod.*" --gtest_color=no
status=$?
echo "ime-check.sh: pictures in $pictures"
[ "$status" = 0 ] || exit 1
