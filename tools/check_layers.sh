#!/usr/bin/env bash
# Include direction in src/: a folder includes only its own folder and the folders of the lines
# before its own in tools/layers.txt (folders on one line are siblings and include neither each
# other); the files directly in src/ (main.cpp) are above every folder. Every spelling counts:
# "folder/file.h", <folder/file.h> and a relative "../folder/file.h". An include upward or sideways
# fails unless tools/layer_exceptions.txt names it, and an exception that no longer occurs fails
# too, so that the list only shrinks. Every folder under src/ must be listed.
# Usage: tools/check_layers.sh [root]   (root holds src/ and tools/; the default is this repository)
set -euo pipefail
export LC_ALL=C
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
layers_file=$root/tools/layers.txt
exceptions_file=$root/tools/layer_exceptions.txt
status=0

declare -A rank
count=0
while read -r line; do
    [ -n "$line" ] || continue
    count=$((count + 1))
    for layer in $line; do
        if [ -n "${rank[$layer]:-}" ]; then
            echo "tools/layers.txt: $layer is listed twice"
            status=1
        fi
        rank[$layer]=$count
    done
done < <(sed -e 's/#.*//' "$layers_file")
if [ "$count" -eq 0 ]; then
    echo "tools/layers.txt lists no layer"
    exit 1
fi
top=$((count + 1))

for dir in "$root"/src/*/; do
    [ -d "$dir" ] || continue
    name=$(basename "$dir")
    if [ -z "${rank[$name]:-}" ]; then
        echo "src/$name is not listed in tools/layers.txt"
        status=1
    fi
done

# Rank of the file's own folder: the first folder under src/, or above all for files in src/.
rank_of_file() {
    local rest=${1#src/}
    if [ "$rest" = "${rest#*/}" ]; then
        echo "$top"
    else
        echo "${rank[${rest%%/*}]:-0}"
    fi
}

# The folder an include names: the first part of the name, or for a relative name the folder
# under src/ it leads to from the including file.
included_layer() {
    local file=$1 name=$2 target rest
    case $name in
        ../* | ./*)
            target=$(realpath -m "$root/$(dirname "$file")/$name")
            rest=${target#"$root"/src/}
            [ "$rest" != "$target" ] && [ "$rest" != "${rest#*/}" ] && echo "${rest%%/*}"
            ;;
        */*) echo "${name%%/*}" ;;
    esac
}

# grep answers 1 when no file includes anything; 2 and above is an error.
includes=$(cd "$root" && grep -rHE --include='*.cpp' --include='*.h' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]+/[^">]*[">]' src) || [ $? -eq 1 ]
upward=$(
    printf '%s\n' "$includes" | sed '/^$/d' |
        sed -E 's/^([^:]+):[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]*)[">].*$/\1 \2/' |
        while read -r file included; do
            layer=$(included_layer "$file" "$included")
            [ -n "$layer" ] || continue
            to=${rank[$layer]:-}
            # A folder that is no layer is not the project's (src/ folders are all listed).
            [ -n "$to" ] || continue
            from=$(rank_of_file "$file")
            [ "$from" -eq 0 ] && continue  # its folder is reported above as not listed
            own=${file#src/}
            own=${own%%/*}
            if [ "$to" -gt "$from" ] || { [ "$to" -eq "$from" ] && [ "$layer" != "$own" ]; }; then
                echo "$file -> $included"
            fi
        done | sort -u
)

listed=""
if [ -f "$exceptions_file" ]; then
    listed=$(sed -E -e 's/#.*//' -e 's/[[:space:]]+/ /g' -e 's/^ //' -e 's/ $//' -e '/^$/d' \
        "$exceptions_file" | sort -u)
fi

new=$(comm -23 <(printf '%s\n' "$upward" | sed '/^$/d') <(printf '%s\n' "$listed" | sed '/^$/d'))
gone=$(comm -13 <(printf '%s\n' "$upward" | sed '/^$/d') <(printf '%s\n' "$listed" | sed '/^$/d'))
if [ -n "$new" ]; then
    echo "Upward or sideways includes (a layer may include only itself and the lines below its own in tools/layers.txt):"
    printf '%s\n' "$new" | sed 's/^/  /'
    status=1
fi
if [ -n "$gone" ]; then
    echo "Exceptions in tools/layer_exceptions.txt that no longer occur; remove them:"
    printf '%s\n' "$gone" | sed 's/^/  /'
    status=1
fi
if [ "$status" -eq 0 ]; then
    echo "Include direction kept; $(printf '%s\n' "$listed" | sed '/^$/d' | wc -l) listed exceptions remain."
fi
exit "$status"
