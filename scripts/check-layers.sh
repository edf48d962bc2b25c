#!/usr/bin/env bash
# Checks that the source's includes run one way, from the editor shell down to
# the parameter catalogue:
#
#   editor > panels > widgets > processor > engine > parameters
#
# A file may include files of its own folder or of any folder below it, never
# above; the one exception is the processor's createEditor, which includes the
# editor shell as JUCE's design has it. No file may stand at the root of
# Source/, and no two headers may include each other in a circle. Prints every
# offence and exits 1 if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

layers=(parameters engine processor widgets panels editor)
allowed_upward="Source/processor/PluginProcessor.cpp -> Source/editor/PluginEditor.h"

rank_of() {
    local folder="$1" i
    for i in "${!layers[@]}"; do
        if [ "${layers[$i]}" = "$folder" ]; then echo "$i"; return; fi
    done
    echo -1
}

status=0
declare -A path_of
while IFS= read -r f; do
    name="$(basename "$f")"
    if [ -n "${path_of[$name]:-}" ]; then
        echo "two files named $name: ${path_of[$name]} and $f"
        status=1
    fi
    path_of[$name]="$f"
done < <(find Source -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

edges=()
for f in "${path_of[@]}"; do
    folder="$(echo "$f" | cut -d/ -f2)"
    if [ "$(dirname "$f")" = "Source" ]; then
        echo "$f stands at the root of Source/"
        status=1
        continue
    fi
    from_rank="$(rank_of "$folder")"
    if [ "$from_rank" -lt 0 ]; then
        echo "$f lies in a folder that is not a layer"
        status=1
        continue
    fi
    while IFS= read -r included; do
        target="${path_of[$(basename "$included")]:-}"
        [ -n "$target" ] || continue   # generated (BinaryData.h) or not ours
        to_rank="$(rank_of "$(echo "$target" | cut -d/ -f2)")"
        edges+=("$f $target")
        if [ "$to_rank" -gt "$from_rank" ] && [ "$f -> $target" != "$allowed_upward" ]; then
            echo "upward include: $f -> $target"
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$f")
done

# tsort reports a loop in the include graph of the headers.
if ! printf '%s\n' "${edges[@]}" | grep '\.h$' | tsort > /dev/null 2> /tmp/velmora-layers-$$; then
    echo "includes in a circle:"
    cat /tmp/velmora-layers-$$
    status=1
fi
rm -f /tmp/velmora-layers-$$

[ "$status" -eq 0 ] && echo "includes run one way: ${layers[*]} (bottom to top)"
exit "$status"
