#!/usr/bin/env bash
# Says in which databases of a Firebird server a user already holds rights
# (any granted privilege or role, or the database's ownership), as far as the
# server lets anyone find out: Firebird keeps no list of its databases, so
# the ones checked are those the server has open now and, when the server is
# this machine, those in BANCO's folder. Prints one sentence (Portuguese, for
# nova-loja.sh's messages), naming what was and was not checked.
# Usage: bancos-do-usuario.sh BANCO USUARIO
#   BANCO    "host:path" or "host/port:path" of the new database (its host and
#            folder are the ones looked at)
#   USUARIO  the Firebird user, in upper case
# The server's administrator comes from ISC_USER and ISC_PASSWORD.
set -uo pipefail
# The header above is the usage: --help prints it and does nothing else.
case "${1:-}" in -h | --help) sed -n '2,/^set -/{/^#/s/^# \{0,1\}//p}' "$0"; exit 0 ;; esac
[ $# -eq 2 ] || { echo "uso: bancos-do-usuario.sh BANCO USUARIO" >&2; exit 2; }
banco=$1
usuario=$2
hospedeiro=${banco%%:*}
caminho=${banco#*:}
pasta=${caminho%/*}
candidatos=$(fbsvcmgr "$hospedeiro:service_mgr" info_svr_db_info 2>/dev/null | sed -n 's/^[ \t]*Database in use: //p')
nome=${hospedeiro%%/*}
local_=0
case "$nome" in
  localhost | 127.0.0.1 | ::1 | "$(hostname)" | "$(hostname -f 2>/dev/null)") local_=1 ;;
esac
vista_pasta=0
if [ $local_ = 1 ] && [ -d "$pasta" ] && [ -r "$pasta" ] && [ -x "$pasta" ]; then
  vista_pasta=1
  candidatos+=$'\n'$(find "$pasta" -maxdepth 1 -type f \( -iname '*.fdb' -o -iname '*.gdb' \) -print 2>/dev/null)
fi
com_direitos=()
conferidos=0
while IFS= read -r candidato; do
  [ -n "$candidato" ] && [ "$candidato" != "$caminho" ] || continue
  conferidos=$((conferidos + 1))
  resposta=$(printf "SET HEADING OFF;\nSELECT 'TEM' || 'DIREITOS' FROM RDB\$DATABASE WHERE EXISTS (SELECT 1 FROM RDB\$USER_PRIVILEGES WHERE RDB\$USER = '%s' AND RDB\$USER_TYPE = 8) OR EXISTS (SELECT 1 FROM MON\$DATABASE WHERE MON\$OWNER = '%s');\n" "$usuario" "$usuario" |
    isql-fb -q -nodbtriggers "$hospedeiro:$candidato" 2>&1)
  if grep -q TEMDIREITOS <<<"$resposta"; then
    com_direitos+=("$candidato")
  fi
done < <(sort -u <<<"$candidatos")
if [ $vista_pasta = 1 ]; then
  visto="os que o servidor tem abertos e os da pasta $pasta: $conferidos"
else
  visto="os que o servidor tem abertos agora: $conferidos"
fi
if [ ${#com_direitos[@]} -gt 0 ]; then
  lista=$(printf '%s, ' "${com_direitos[@]}")
  echo "Ele já tem direitos em: ${lista%, } (conferidos $visto; o Firebird não lista os outros bancos, que não puderam ser conferidos)."
else
  echo "Não foi possível saber onde ele tem direitos: não tem nenhum nos bancos que o script pôde ver (conferidos $visto), e o Firebird não lista os outros bancos."
fi
