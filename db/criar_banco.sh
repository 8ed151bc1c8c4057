#!/usr/bin/env bash
# Creates a fresh dialect-1 Firebird database at DESTINO from the given
# scripts, run in order by the engine's own isql (embedded, no server). The
# file appears only once every script ran without an error. An existing
# DESTINO is refused, nothing done, unless --substituir asks to replace it
# (the build's update database, made again whenever its scripts change).
# Usage: criar_banco.sh [--substituir] DESTINO SCRIPT...
# A database folder made here is given to the programs' shared group
# (VAREJON_GRUPO, "varejon" by default) and made set-group-ID, mode 2770, when
# that group exists: every file the engine makes beside the database (the
# backup mode's .delta among them) then takes the group, so every user of
# the group can go on writing. Without the group the folder is made as the
# umask says.
# The engine runs in the programs' mode: the root named by FIREBIRD (an
# installation's bin/firebird), else one made here from this source tree, and
# with the root's own lock folder (its travas/), whatever FIREBIRD_LOCK held:
# the programs that may already have the installation's databases open use it.
set -euo pipefail
substituir=0
if [ "${1:-}" = --substituir ]; then
  substituir=1
  shift
fi
destino=$1
shift
recusa_existente() {
  if [ $substituir = 0 ] && [ -e "$destino" ]; then
    echo "criar_banco.sh: $destino já existe; nada foi feito (um banco existente só é substituído com --substituir)" >&2
    exit 1
  fi
}
recusa_existente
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
pasta_destino=$(dirname "$destino")
if [ ! -d "$pasta_destino" ]; then
  mkdir -p "$pasta_destino"
  grupo=${VAREJON_GRUPO:-varejon}
  if getent group "$grupo" >/dev/null; then
    chgrp "$grupo" "$pasta_destino" && chmod 2770 "$pasta_destino"
  fi
fi
recusa_existente
mv -f "$novo" "$destino"
# In a set-group-ID folder the file takes the folder's group as well (a move
# from another file system keeps the builder's own group).
if [ -g "$pasta_destino" ]; then
  grupo_pasta=$(stat -c %g "$pasta_destino")
  chgrp "$grupo_pasta" "$destino" && chmod 660 "$destino" ||
    echo "criar_banco.sh: $destino ficou sem o grupo $grupo_pasta da pasta (chgrp $grupo_pasta $destino)" >&2
fi
