#!/usr/bin/env bash
# Refuses a binary whose run path reaches the folder the program is started in: an empty entry,
# ".", or any folder not absolute and not under $ORIGIN. The loader would look there for every
# library, so one planted in the player's folder would be loaded.
# Usage: runpath_check.sh PATH...; each PATH is an ELF file or a folder searched for ELF files.
set -euo pipefail

# 0 when one entry of a run path names a fixed place: $ORIGIN or ${ORIGIN}, alone or followed
# by a folder below it, or an absolute folder.
fixed_place() {
    case "$1" in
        '$ORIGIN' | '${ORIGIN}' | '$ORIGIN/'* | '${ORIGIN}/'* | /*) return 0 ;;
        *) return 1 ;;
    esac
}

check() {
    local file dynamic tag list rest entry
    file="$(realpath "$1")"
    case " $seen " in *" $file "*) return 0 ;; esac # named twice: once is enough
    seen="$seen $file"
    dynamic="$(readelf -d "$file")"
    for tag in RUNPATH RPATH; do
        grep -qF "(${tag})" <<<"$dynamic" || continue
        # "Library runpath: [a:b]": the list as the loader reads it.
        list="$(sed -n "s/.*(${tag}) *Library r[a-z]*path: \[\(.*\)\]\$/\1/p" <<<"$dynamic")"
        # Every entry, empty ones included (a leading, doubled or trailing colon).
        rest="$list:"
        while [ -n "$rest" ]; do
            entry="${rest%%:*}"
            rest="${rest#*:}"
            if ! fixed_place "$entry"; then
                echo "$file: its $tag [$list] reaches the current folder through '$entry'"
                bad=1
            fi
        done
    done
    checked=$((checked + 1))
}

bad=0
checked=0
seen=
for path in "$@"; do
    if [ -d "$path" ]; then
        while IFS= read -r -d '' file; do
            [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] && check "$file"
        done < <(find "$path" -type f -print0)
    elif [ -f "$path" ]; then
        check "$path"
    else
        echo "$path: no such file or folder"
        exit 1
    fi
done
[ "$checked" -gt 0 ] || { echo "no binaries found in: $*"; exit 1; }
[ "$bad" -eq 0 ] || exit 1
echo "run paths of $checked binaries name only \$ORIGIN or absolute folders"
