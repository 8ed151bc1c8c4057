#!/usr/bin/env bash
# Creates a fresh dialect-1 Firebird database at DESTINO from the given
# scripts, run in order by the engine's own isql. An existing DESTINO is
# refused, nothing done, unless --substituir asks to replace it (only for a
# file of this machine: the build's update database, made again whenever its
# scripts change).
# Usage: criar_banco.sh [--substituir] DESTINO SCRIPT...
#   DESTINO  a path of this machine: the database of one OS user, opened by
#            the embedded engine. It is built in a private temporary folder
#            and moved into DESTINO's folder, which must be this user's own
#            (made 0700 when missing; one another user may change is refused),
#            with mode 0600: nothing is changed by name where anyone else could
#            have put something.
#            Or "host:path" / "host/port:path": made through that Firebird
#            server (CREATE DATABASE over the network), so the server's account
#            owns the file and nothing of this machine is written. The user and
#            password come from ISC_USER and ISC_PASSWORD (never from the
#            command line, which others may read), and reach isql-fb in its
#            environment alone: no file holds them, so a run killed half-way
#            (SIGKILL, which no trap sees) leaves no password behind.
# The scripts are read as the engine needs them and reach isql-fb through a
# pipe, never copied into a file: a SCRIPT may hold a secret (nova-loja.sh's
# CREATE USER comes as a pipe too). The work folder is made under TMPDIR when
# it is set, else in memory (/dev/shm) when the machine offers it, else /tmp.
set -euo pipefail
substituir=0
if [ "${1:-}" = --substituir ]; then
  substituir=1
  shift
fi
destino=$1
shift
falha() {
  echo "criar_banco.sh: $1" >&2
  exit 1
}
servidor=0
case "$destino" in
  /*) ;;
  ?:*) ;;
  *:*) servidor=1 ;;
esac

if [ -n "${TMPDIR:-}" ]; then
  pasta=$(mktemp -d)
else
  pasta=$(mktemp -d -p "$([ -d /dev/shm ] && [ -w /dev/shm ] && echo /dev/shm || echo /tmp)")
fi
trap 'rm -rf "$pasta"' EXIT
# A kill or a closed terminal lets the database's creation end first: stopped
# at once, the script would leave isql-fb making it, unseen, after its last word.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
chmod 700 "$pasta"
if [ -z "${FIREBIRD:-}" ]; then
  bash "$(dirname "$0")/../platform/db/firebird/criar_raiz.sh" "$pasta/firebird"
  export FIREBIRD=$pasta/firebird
fi
# A lock folder of this run alone: the new file is nobody else's yet, and no
# folder another user writes in is touched.
export FIREBIRD_LOCK=$pasta/travas
mkdir -p -m 700 "$FIREBIRD_LOCK"

if [ $servidor = 1 ]; then
  [ $substituir = 0 ] || falha "--substituir só vale para um arquivo desta máquina; um banco do servidor nunca é substituído"
  [ -n "${ISC_USER:-}" ] && [ -n "${ISC_PASSWORD:-}" ] ||
    falha "para criar $destino pelo servidor, informe o usuário e a senha do Firebird em ISC_USER e ISC_PASSWORD"
  novo=$destino
else
  pasta_destino=$(dirname "$destino")
  if [ -e "$pasta_destino" ]; then
    [ -d "$pasta_destino" ] && [ ! -L "$pasta_destino" ] || falha "$pasta_destino não é uma pasta"
    [ -O "$pasta_destino" ] ||
      falha "$pasta_destino é de outro usuário ($(stat -c %U "$pasta_destino")): o banco de um usuário só fica numa pasta dele; rode como esse usuário"
    if [ -n "$(find "$pasta_destino" -maxdepth 0 -perm /022)" ]; then
      falha "$pasta_destino pode ser alterada por outros usuários ($(stat -c %A "$pasta_destino")); o banco de um usuário fica numa pasta só dele (chmod 700 $pasta_destino)"
    fi
  fi
  if [ $substituir = 0 ] && [ -e "$destino" ]; then
    falha "$destino já existe; nada foi feito (um banco existente só é substituído com --substituir)"
  fi
  # Built in memory when the machine offers it: the DDL commits one statement
  # at a time, and each commit waits for the disk otherwise.
  novo=$pasta/$(basename "$destino")
fi
entrada() {  # the whole creation, as isql-fb reads it
  echo "SET SQL DIALECT 1;"
  # Through a server the user and password are the client's, from ISC_USER
  # and ISC_PASSWORD in isql-fb's environment: none is written here.
  echo "CREATE DATABASE '${novo//\'/\'\'}'$([ $servidor = 1 ] || echo " USER 'SYSDBA'") PAGE_SIZE 8192 DEFAULT CHARACTER SET NONE;"
  echo "SET AUTODDL ON;"
  for script in "$@"; do
    cat "$script"
    echo
  done
  echo "COMMIT;"
}
if [ $servidor = 1 ]; then
  saida=$(entrada "$@" | isql-fb -q -bail -sqldialect 1 2>&1) && ok=1 || ok=0
else
  saida=$(entrada "$@" | isql-fb -q -bail -sqldialect 1 -user SYSDBA 2>&1) && ok=1 || ok=0
fi
if [ $ok = 0 ] || grep -q "Statement failed\|SQLSTATE" <<<"$saida"; then
  echo "criar_banco.sh: isql-fb falhou criando $destino:" >&2
  echo "$saida" >&2
  if [ $servidor = 1 ] && grep -q "already exists\|já existe\|File exists" <<<"$saida"; then
    echo "criar_banco.sh: $destino já existe no servidor; nada foi feito" >&2
  fi
  exit 1
fi
[ $servidor = 0 ] || exit 0

pasta_destino=$(dirname "$destino")
if [ ! -d "$pasta_destino" ]; then
  mkdir -p "$pasta_destino"
  chmod 700 "$pasta_destino"
fi
# Only this user's: the engine made it 0660 for its group.
chmod 600 "$novo"
if [ $substituir = 0 ]; then
  # A name taken meanwhile is never replaced.
  mv -n "$novo" "$destino"
  [ ! -e "$novo" ] || falha "$destino já existe; nada foi feito"
else
  mv -f "$novo" "$destino"
fi
