#!/usr/bin/env bash
# Creates a fresh dialect-1 Firebird database at DESTINO from the given
# scripts, run in order by the engine's own isql (embedded, no server). The
# file appears only once every script ran without an error.
# Usage: criar_banco.sh DESTINO SCRIPT...
# The engine runs in the programs' mode: the root named by FIREBIRD (an
# installation's bin/firebird), else one made here from this source tree, and
# with the root's own lock folder (its travas/), whatever FIREBIRD_LOCK held:
# the programs that may already have the installation's databases open use it.
set -euo pipefail
destino=$1
shift
# Built in memory when the machine offers it: the DDL commits one statement at
# a time, and each commit waits for the disk otherwise.
pasta=$(mktemp -d -p "$([ -d /dev/shm ] && [ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")")
trap 'rm -rf "$pasta"' EXIT
if [ -z "${FIREBIRD:-}" ]; then
  bash "$(dirname "$0")/../platform/db/firebird/criar_raiz.sh" "$pasta/firebird"
  export FIREBIRD=$pasta/firebird
fi
export FIREBIRD_LOCK=$FIREBIRD/travas
mkdir -p "$FIREBIRD_LOCK"
novo="$pasta/$(basename "$destino")"
{
  echo "SET SQL DIALECT 1;"
  echo "CREATE DATABASE '$novo' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET NONE;"
  echo "SET AUTODDL ON;"
  for script in "$@"; do
    cat "$script"
    echo
  done
  echo "COMMIT;"
} > "$pasta/criar.sql"
if ! saida=$(isql-fb -q -bail -sqldialect 1 -user SYSDBA -i "$pasta/criar.sql" 2>&1) ||
   grep -q "Statement failed\|SQLSTATE" <<<"$saida"; then
  echo "criar_banco.sh: isql-fb falhou criando $destino:" >&2
  echo "$saida" >&2
  exit 1
fi
mkdir -p "$(dirname "$destino")"
mv -f "$novo" "$destino"
