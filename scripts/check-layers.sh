#!/usr/bin/env bash
# The source folders are layers: each may use only its own code and that of
# the layers below it, so nothing reaches back up. A layer reaches up in one
# of two ways: it includes a header of a layer above it, or a class declared
# in it has a member defined in a layer above it. The second includes nothing
# from above, yet the lower layer's class then needs the upper layer's code.
#
#   app        the entry points and the run's checklist
#   steps      the Migrator, the generic copy and one file per step of the chain
#   layout     the client layouts, over the two connections they are given
#   check      the site check and its summary: reads only
#   recovery   the rollback, the record of an unfinished run, the before-image
#   rules      catalogues, conversions and shared statement pieces: no database
#   db         DbConnection, ResultTable, statement helpers
#   common     the log and text formatting
#   platform   the Linux and Windows layers
#
#   check-layers.sh [source root]   the folder holding the layers; src by default
#
# Prints every include and every member definition that breaks the order and
# exits 1 if there is one. A member definition is a line of a .cpp file that
# starts with it (`Type::name(`, after its return type); a class is found by
# the `class Type`/`struct Type` line of a header.
set -euo pipefail
cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../src}"

layers=(app steps layout check recovery rules db common platform)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done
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

# The lowest layer whose headers declare a class of each name (the highest
# rank): a member may be defined in that layer or below it. The same name in
# two layers is taken at the lower one, so such a name can only miss a break.
declare -A declaredRank
declaration='^[[:space:]]*(class|struct)[[:space:]]+([A-Za-z_][A-Za-z0-9_]*)'
forward='^[[:space:]]*(class|struct)[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]*;'
while IFS=: read -r file text; do
    [[ $text =~ $forward ]] && continue
    [[ $text =~ $declaration ]] || continue
    name=${BASH_REMATCH[2]}
    layer=${file%%/*}
    if [ -z "${declaredRank[$name]:-}" ] || [ "${rank[$layer]}" -gt "${declaredRank[$name]}" ]; then
        declaredRank[$name]=${rank[$layer]}
    fi
done < <(grep -rE --include='*.hpp' '^[[:space:]]*(class|struct)[[:space:]]' "${layers[@]}" 2>/dev/null || true)

# Return type, namespaces, the class, the member and its opening parenthesis.
definition='^([^=;(]*[^A-Za-z0-9_:])?([A-Za-z_][A-Za-z0-9_]*::)*([A-Z][A-Za-z0-9_]*)::(~?[A-Za-z_][A-Za-z0-9_]*)[[:space:]]*\('
while IFS=: read -r file line text; do
    [[ $text =~ $definition ]] || continue
    class=${BASH_REMATCH[3]}
    [ -n "${declaredRank[$class]:-}" ] || continue
    layer=${file%%/*}
    [ "${rank[$layer]}" -lt "${declaredRank[$class]}" ] || continue
    echo "src/$file:$line: $layer may not define members of $class," \
        "declared in ${layers[${declaredRank[$class]}]}: $text" >&2
    status=1
done < <(grep -rnE --include='*.cpp' '^[^[:space:]#/].*::' "${layers[@]}" 2>/dev/null || true)

[ $status = 0 ] && echo "Layers in order: ${layers[*]}"
exit $status
