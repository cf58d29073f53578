#!/usr/bin/env bash
# Installs the peer KIF/KI2 reader (tsshogi, from the npm registry) into BUILD/peers
# once, and times it on the KIF and KI2 records below DIR (and the CSA records below
# CSA_DIR when given); writes its JSON line to OUT.
#   bench/peer_kif.sh BUILD DIR OUT [CSA_DIR]
# Exits non-zero (and writes nothing) when node or npm is missing or the install fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: peer_kif.sh BUILD DIR OUT}
records=${2:?usage: peer_kif.sh BUILD DIR OUT}
out=${3:?usage: peer_kif.sh BUILD DIR OUT}
csa=${4:-}
version=2.2.0

command -v node >/dev/null && command -v npm >/dev/null || { echo "peer: node or npm missing" >&2; exit 1; }
peers="$build/peers"
if [ ! -f "$peers/node_modules/tsshogi/package.json" ] ||
   ! grep -q "\"version\": \"$version\"" "$peers/node_modules/tsshogi/package.json"; then
    mkdir -p "$peers"
    npm install --silent --no-audit --no-fund --prefix "$peers" "tsshogi@$version" >&2
fi
node "$here/peer_kif.mjs" "$peers" "$records" ${csa:+"$csa"} >"$out"
