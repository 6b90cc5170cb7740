#!/usr/bin/env bash
# Runs tools/check_layers.sh on small made-up trees and checks that it passes and fails when it
# should: a new upward include, an exception that no longer occurs and an unlisted folder fail.
set -euo pipefail
check=$(cd "$(dirname "$0")" && pwd)/check_layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A fresh tree: layers low, mid and high (no folder for "absent"), each including the one below
# it, with two siblings left and right on mid's line.
tree() {
    rm -rf "$work/root"
    mkdir -p "$work/root/tools" "$work/root/src/low" "$work/root/src/mid" "$work/root/src/high" \
        "$work/root/src/left" "$work/root/src/right"
    printf '# bottom to top\nabsent\nlow\nmid left right\nhigh\n' > "$work/root/tools/layers.txt"
    printf '#include "low/a.h"\n#include <low/a.h>\n#include "../low/a.h"\n' > "$work/root/src/left/l.h"
    printf '#include "left/l.h"\n#include "mid/b.h"\n' > "$work/root/src/high/d.cpp"
    printf '# none\n' > "$work/root/tools/layer_exceptions.txt"
    printf '#pragma once\n#include <vector>\n' > "$work/root/src/low/a.h"
    printf '#include "low/a.h"\n#include "mid/b.h"\n#include "b.h"\n' > "$work/root/src/mid/b.cpp"
    printf '#pragma once\n#  include "low/a.h"\n' > "$work/root/src/mid/b.h"
    printf '#include "mid/b.h"\n#include "Qt/thing.h"\n' > "$work/root/src/high/c.cpp"
    printf '#include "high/c.h"\n#include "low/a.h"\n' > "$work/root/src/main.cpp"
}

# expect pass|fail NAME [TEXT]: runs the check on the tree; on a failure the output holds TEXT.
expect() {
    local want=$1 name=$2 text=${3:-} out got
    if out=$("$check" "$work/root" 2>&1); then got=pass; else got=fail; fi
    if [ "$got" != "$want" ]; then
        echo "FAILED: $name: the check should $want; it said:"
        echo "$out"
        failures=$((failures + 1))
    elif [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; then
        echo "FAILED: $name: the output does not name \"$text\"; it said:"
        echo "$out"
        failures=$((failures + 1))
    else
        echo "ok: $name"
    fi
}

tree
expect pass "downward includes only, a missing layer folder skipped"

tree
printf '#include "high/c.h"\n' >> "$work/root/src/low/a.h"
expect fail "a new upward include" "src/low/a.h -> high/c.h"

tree
printf '#include "mid/b.h"\n' >> "$work/root/src/low/a.h"
printf 'src/low/a.h -> mid/b.h\n' >> "$work/root/tools/layer_exceptions.txt"
expect pass "an upward include listed as an exception"

tree
printf '#include "mid/b.h"\n#include "high/c.h"\n' >> "$work/root/src/low/a.h"
printf 'src/low/a.h -> mid/b.h\n' >> "$work/root/tools/layer_exceptions.txt"
expect fail "a second upward include beside a listed one" "src/low/a.h -> high/c.h"

tree
printf 'src/mid/b.cpp -> high/c.h\n' >> "$work/root/tools/layer_exceptions.txt"
expect fail "an exception that no longer occurs" "src/mid/b.cpp -> high/c.h"

# Sideways between siblings, and every spelling of an include.
for planted in 'src/left/l.h:#include "right/r.h"' 'src/right/r.h:#include "left/l.h"' \
    'src/mid/b.h:#include <left/l.h>' 'src/low/a.h:#include <mid/b.h>' \
    'src/low/a.h:#include "../high/c.h"' 'src/left/l.h:#  include "../right/r.h"'; do
    tree
    file=${planted%%:*}
    line=${planted#*:}
    printf '%s\n' "$line" >> "$work/root/$file"
    name=$(sed -E 's/.*include *["<]([^">]*)[">].*/\1/' <<<"$line")
    expect fail "$line in $file" "$file -> $name"
done

tree
printf '#include <vector>\n#include <QtWidgets/QWidget>\n#include "../mid/b.h"\n' >> "$work/root/src/mid/b.cpp"
expect pass "system headers and a relative include of the own folder"

tree
mkdir -p "$work/root/src/extra"
printf '#include "low/a.h"\n' > "$work/root/src/extra/d.cpp"
expect fail "a folder not in the layer list" "src/extra"

tree
mkdir -p "$work/root/src/mid/deeper"
printf '#include "high/c.h"\n' > "$work/root/src/mid/deeper/e.h"
expect fail "an upward include from a nested folder" "src/mid/deeper/e.h -> high/c.h"

if [ "$failures" -ne 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
