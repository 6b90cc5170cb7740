#!/usr/bin/env bash
# The menu entry, the AppStream file and the media type as the freedesktop validators see them:
# any error or warning fails (desktop-file-validate's hints do not).
# usage: validate_desktop_files.sh DESKTOP METAINFO MIME_XML
set -uo pipefail
desktop=$1 metainfo=$2 mime=$3
status=0
out=$(desktop-file-validate "$desktop" 2>&1) || status=1
if grep -Eq ': (error|warning):' <<<"$out"; then status=1; fi
[ -z "$out" ] || echo "$out"
appstreamcli validate --no-net "$metainfo" || status=1
# The media type file is the XML that update-mime-database reads: it must build a database that
# maps *.vz4 to the type the menu entry opens.
db=$(mktemp -d)
trap 'rm -rf "$db"' EXIT
mkdir -p "$db/packages"
cp "$mime" "$db/packages/"
type=$(sed -n 's/^MimeType=\([^;]*\);.*/\1/p' "$desktop")
if ! update-mime-database "$db" >/dev/null 2>&1 || ! grep -qx "50:$type:\*\.vz4" "$db/globs2"; then
    echo "the media type file does not map *.vz4 to $type" >&2
    status=1
fi
exit $status
