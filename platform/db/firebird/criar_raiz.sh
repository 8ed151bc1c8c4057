#!/usr/bin/env bash
# Makes DESTINO a root folder of the embedded engine for the programs: the
# settings beside this script (firebird.conf) and every other entry of the
# engine's own root, which the engine reaches through the root (its character
# sets are "$(root)/intl/fbintl", its messages, plugins and UDF): links, and
# copies of the character-set modules. The programs, isql-fb and the scripts
# name DESTINO in FIREBIRD. Run it again after the Firebird packages change.
# Usage: criar_raiz.sh DESTINO [RAIZ_DO_MOTOR]
#   RAIZ_DO_MOTOR  the engine's own root; by default where Debian installs
#                  Firebird 3 (/usr/lib/<arch>/firebird/3.0)
set -euo pipefail
destino=$1
motor=${2:-}
if [ -z "$motor" ]; then
  for candidata in /usr/lib/*/firebird/3.0 /usr/lib/firebird/3.0 /opt/firebird; do
    if [ -d "$candidata/plugins" ]; then
      motor=$candidata
      break
    fi
  done
fi
if [ -z "$motor" ] || [ ! -d "$motor/plugins" ]; then
  echo "criar_raiz.sh: a raiz do Firebird (pasta com plugins/) não foi encontrada; instale firebird3.0-server-core" >&2
  exit 1
fi
aqui=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$destino"
# Made anew: what an earlier engine root left goes.
find "$destino" -maxdepth 1 -type l -delete
rm -rf "$destino/intl"
for entrada in "$motor"/*; do
  nome=$(basename "$entrada")
  case "$nome" in
    firebird.conf) ;;
    intl)
      # The engine loads its character sets from "$(root)/intl/fbintl" and
      # does not take a module whose real path lies elsewhere: copies.
      mkdir -p "$destino/intl"
      for arquivo in "$entrada"/*; do
        case "$arquivo" in
          *.so) cp -f "$arquivo" "$destino/intl/" ;;
          *) ln -s "$arquivo" "$destino/intl/$(basename "$arquivo")" ;;
        esac
      done
      ;;
    *) ln -s "$entrada" "$destino/$nome" ;;
  esac
done
install -m 644 "$aqui/firebird.conf" "$destino/firebird.conf"
