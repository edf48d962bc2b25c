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

layers="parameters engine processor widgets panels editor"
allowed_upward="Source/processor/PluginProcessor.cpp Source/editor/PluginEditor.h"

files="$(find Source -type f \( -name '*.h' -o -name '*.cpp' \) | sort)"

# Every include of ours as "including-file included-file", the included file
# found by its name (the include paths are the layer folders). A tree without
# a quoted include has no edges, which is no error.
edges="$({ grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' $files || [ $? -eq 1 ]; } \
    | awk -v files="$files" '
        BEGIN { n = split (files, list, "\n"); for (i = 1; i <= n; ++i) { name = list[i]; sub (/.*\//, "", name); path[name] = list[i] } }
        {
            split ($0, parts, ":"); from = parts[1]
            match ($0, /"[^"]*"/); included = substr ($0, RSTART + 1, RLENGTH - 2); sub (/.*\//, "", included)
            if (included in path) print from, path[included]
        }')"

status=0

offences="$(awk -v layers="$layers" -v allowed="$allowed_upward" -v files="$files" '
    BEGIN {
        n = split (layers, names, " "); for (i = 1; i <= n; ++i) rank[names[i]] = i
        m = split (files, list, "\n")
        for (i = 1; i <= m; ++i)
        {
            f = list[i]; k = split (f, p, "/"); base = p[k]
            if (k < 3) print f " stands at the root of Source/"
            else if (! (p[2] in rank)) print f " lies in a folder that is not a layer"
            if (seen[base]++) print "two files named " base
        }
    }
    {
        split ($1, a, "/"); split ($2, b, "/")
        if (rank[b[2]] > rank[a[2]] && $0 != allowed) print "upward include: " $1 " -> " $2
    }' <<< "$edges")"

if [ -n "$offences" ]; then
    echo "$offences"
    status=1
fi

# tsort reports a loop in the include graph of the headers. No header edge
# at all is no loop: grep's "nothing found" must not fail the pipeline.
if ! loops="$(echo "$edges" | { grep '\.h$' || [ $? -eq 1 ]; } | tsort 2>&1 > /dev/null)"; then
    echo "includes in a circle:"
    echo "$loops"
    status=1
fi

[ "$status" -eq 0 ] && echo "includes run one way: $layers (bottom to top)"
exit "$status"
