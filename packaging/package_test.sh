#!/usr/bin/env bash
# Builds the Debian package of BUILD_DIR with CPack into a temporary folder and checks it: the
# files a desktop needs are in it under /usr, its dependencies were found by dpkg-shlibdeps
# (Qt's libraries among them), and lintian reports no error.
# usage: package_test.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1 app_id=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$out"/*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|')
for f in /usr/bin/varn-editor /usr/bin/varn-unit /usr/share/varn-editor/KWCFG.DAT \
    /usr/share/applications/$app_id.desktop /usr/share/metainfo/$app_id.metainfo.xml \
    /usr/share/mime/packages/$app_id.xml /usr/share/man/man1/varn-editor.1.gz \
    /usr/share/man/man1/varn-unit.1.gz /usr/share/doc/varn-editor/copyright \
    /usr/share/doc/varn-editor/changelog.gz \
    /usr/share/icons/hicolor/{16x16,32x32,48x48,128x128,256x256}/apps/varn-editor.png \
    /usr/share/icons/hicolor/scalable/apps/varn-editor.svg; do
    grep -qx "$f" <<<"$contents" || fail "$(basename "$deb") holds no $f"
done
if grep -v '^/usr' <<<"$contents" | grep -qv '^/$'; then
    fail "files outside /usr: $(grep -v '^/usr' <<<"$contents" | grep -v '^/$' | tr '\n' ' ')"
fi
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || fail "Depends lacks Qt's widgets library: $depends"
for lib in libzip libexpat; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib, which varn-unit loads for .xlsx: $depends"
done
echo "Depends: $depends"

lintian --fail-on error "$deb" || fail "lintian reports errors"
