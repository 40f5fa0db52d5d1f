#!/usr/bin/env bash
# The source folders are layers: each may include only its own headers and
# those of the layers below it, so nothing reaches back up.
#
#   app        the entry points and the run's checklist
#   layout     the client layouts, written through the Migrator
#   steps      the Migrator, the generic copy and one file per step of the chain
#   check      the site check and its summary: reads only
#   recovery   the rollback, the record of an unfinished run, the before-image
#   rules      catalogues, conversions and shared statement pieces: no database
#   db         DbConnection, ResultTable, statement helpers
#   common     the log and text formatting
#   platform   the platform layer
#
# Prints every include that breaks the order and exits 1 if there is one.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../src"

layers=(app layout steps check recovery rules db common platform)
status=0
for i in "${!layers[@]}"; do
    layer=${layers[$i]}
    allowed=("${layers[@]:$i}")
    while IFS=: read -r file line text; do
        included=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$text")
        [[ " ${allowed[*]} " == *" $included "* ]] && continue
        echo "src/$file:$line: $layer may not include $included: $text" >&2
        status=1
    done < <(grep -rnE '^#include "[^/"]+/' "$layer" || true)
done
[ $status = 0 ] && echo "Layers in order: ${layers[*]}"
exit $status
