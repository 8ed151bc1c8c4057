#!/usr/bin/env bash
# Makes DESTINO a root folder of the embedded engine for the programs: the
# settings beside this script (firebird.conf) and every other entry of the
# engine's own root, which the engine reaches through the root (its character
# sets are "$(root)/intl/fbintl", its messages, plugins and UDF): links, and
# copies of the character-set modules. Inside it, the engine's lock folder
# DESTINO/travas, kept when the root is made again: the processes sharing a
# database coordinate through the lock files there. The programs take both;
# isql-fb and the scripts name DESTINO in FIREBIRD and DESTINO/travas in
# FIREBIRD_LOCK. Run it again after the Firebird packages change.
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
# The engine's lock folder of the root's owner (the user who installed, the
# demo, the tests): the engine opens its lock files there by fixed names,
# following links, so no other user may write in it (0700). Every other user's
# programs keep a lock folder of their own (platform::db::PastaTravasDoMotor).
travas=$destino/travas
if [ ! -d "$travas" ]; then
  install -d -m 0700 "$travas"
elif [ -O "$travas" ]; then
  aberta=$(find "$travas" -maxdepth 0 -perm /022)
  # Of an earlier layout, open to a group: closed again.
  chmod 00700 "$travas"
  if [ -n "$aberta" ]; then
    # What others could have left there goes (a link or a second name by one
    # of the engine's fixed names, a file of theirs): the engine would follow
    # it, or map it, in its owner's runs. The owner's own lock files stay.
    find "$travas" -mindepth 1 -maxdepth 1 \( -type l -o ! -type f -o ! -user "$(id -u)" -o -links +1 \) -exec rm -rf {} +
  fi
fi
