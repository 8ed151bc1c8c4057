#!/usr/bin/env bash
# Lets the old server backups go: in the folder where the Firebird server
# writes dbupgrader's backups of every database it serves
# ("varejon_<name>_<8 hex>_<stamp>_<6 hex>.fbk": <name> the database file's
# readable name, <8 hex> the start of the SHA-256 of its whole path on the
# server, which tells apart databases whose names read alike), keeps the
# newest QUANTAS of each database, newest by the stamp in the name (never by
# the file's time, which a copy or a restore changes), and removes the older
# ones. Backups of earlier versions count by what their name says: those that
# name the database by its readable name only ("varejon_<name>_<stamp>_<6
# hex>.fbk") as one database per name, those that name none
# ("varejon_<stamp>_<6 hex>.fbk") as one database of their own.
# Nothing else in the folder is touched: no other name, no link, no folder.
# Run by root (or the server's account) on the server's machine, e.g. daily.
# Usage: podar-copias-servidor.sh PASTA [QUANTAS]   (QUANTAS: 7 when absent)
set -euo pipefail
# The header above is the usage: --help prints it and does nothing else.
case "${1:-}" in -h | --help) sed -n '2,/^set -/{/^#/s/^# \{0,1\}//p}' "$0"; exit 0 ;; esac
falha() { echo "podar-copias-servidor.sh: $2" >&2; exit "$1"; }
[ $# -ge 1 ] && [ $# -le 2 ] || falha 2 "uso: podar-copias-servidor.sh PASTA [QUANTAS]"
pasta=$1
quantas=${2:-7}
[[ $pasta == /* ]] || falha 2 "dê a pasta das cópias do servidor com o caminho completo: $pasta"
[[ $quantas =~ ^[1-9][0-9]*$ ]] || falha 2 "QUANTAS deve ser um número a partir de 1: $quantas"
[ -d "$pasta" ] && [ ! -L "$pasta" ] || falha 2 "$pasta não é uma pasta"

# Each backup as "<database> <stamp>_<hex> <name>", newest first per database.
listar() {
  local caminho nome banco resto
  while IFS= read -r -d '' caminho; do
    nome=${caminho##*/}
    # A readable name holds no "_", so the three forms never read as one another.
    if [[ $nome =~ ^varejon_([A-Za-z0-9-]+_[0-9a-f]{8})_([0-9]{14}_[0-9a-f]{6})\.fbk$ ]]; then
      banco=${BASH_REMATCH[1]}
      resto=${BASH_REMATCH[2]}
    elif [[ $nome =~ ^varejon_([A-Za-z0-9-]+)_([0-9]{14}_[0-9a-f]{6})\.fbk$ ]]; then
      banco=${BASH_REMATCH[1]}
      resto=${BASH_REMATCH[2]}
    elif [[ $nome =~ ^varejon_([0-9]{14}_[0-9a-f]{6})\.fbk$ ]]; then
      banco=/sem-nome  # no database name can hold "/"
      resto=${BASH_REMATCH[1]}
    else
      continue
    fi
    printf '%s %s %s\n' "$banco" "$resto" "$nome"
  done < <(find "$pasta" -mindepth 1 -maxdepth 1 -type f -name 'varejon_*.fbk' -print0)
}

removidas=0
anterior=
contagem=0
while read -r banco _ nome; do
  if [ "$banco" != "$anterior" ]; then
    anterior=$banco
    contagem=0
  fi
  contagem=$((contagem + 1))
  [ $contagem -le "$quantas" ] && continue
  rm -f -- "$pasta/$nome"
  removidas=$((removidas + 1))
done < <(listar | LC_ALL=C sort -k1,1 -k2,2r)
echo "podar-copias-servidor.sh: $removidas cópia(s) antiga(s) removida(s) de $pasta; ficam as $quantas mais novas de cada banco."
