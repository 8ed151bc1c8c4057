#!/usr/bin/env bash
# db/criar_banco.sh: a database of this machine goes into a folder of the
# running user's own (made 0700), as a 0600 file, never into a folder another
# user may change; an existing one is never replaced unless asked; a database
# named "host/port:path" is made through that server (the test's own), whose
# account owns the file.
# Usage: criar_banco_test.sh SOURCE_DIR
set -uo pipefail
fonte=$1
pasta=$(mktemp -d)
. "$fonte/platform/testing/servidor_firebird.sh"
trap 'servidor_firebird_para; rm -rf "$pasta"' EXIT
falhou=0
falha() { echo "FALHOU: $*"; falhou=1; }
vazio=$pasta/vazio.sql
echo "SET SQL DIALECT 1;" > "$vazio"

bash "$fonte/db/criar_banco.sh" "$pasta/loja/dados/varejon.gdb" "$vazio" || falha "criar_banco.sh numa pasta nova"
[ "$(stat -c '%a %U' "$pasta/loja/dados")" = "700 $(id -un)" ] ||
  falha "pasta nova: $(stat -c '%a %U' "$pasta/loja/dados"), não 700 $(id -un)"
[ "$(stat -c '%a %U' "$pasta/loja/dados/varejon.gdb")" = "600 $(id -un)" ] ||
  falha "banco: $(stat -c '%a %U' "$pasta/loja/dados/varejon.gdb"), não 600 $(id -un)"

# An existing database is never replaced, unless the caller asks for it.
antes=$(md5sum < "$pasta/loja/dados/varejon.gdb")
if bash "$fonte/db/criar_banco.sh" "$pasta/loja/dados/varejon.gdb" "$vazio" 2> "$pasta/erro.txt"; then
  falha "criar_banco.sh substituiu um banco existente"
fi
grep -q "já existe" "$pasta/erro.txt" || falha "criar_banco.sh não disse que o banco existe: $(cat "$pasta/erro.txt")"
[ "$(md5sum < "$pasta/loja/dados/varejon.gdb")" = "$antes" ] || falha "o banco existente foi mexido"
bash "$fonte/db/criar_banco.sh" --substituir "$pasta/loja/dados/varejon.gdb" "$vazio" || falha "criar_banco.sh --substituir falhou"
[ "$(md5sum < "$pasta/loja/dados/varejon.gdb")" != "$antes" ] || falha "--substituir não refez o banco"

# A folder others may change, or another user's, is refused before anything is made.
mkdir -p "$pasta/aberta" && chmod 777 "$pasta/aberta"
if bash "$fonte/db/criar_banco.sh" "$pasta/aberta/varejon.gdb" "$vazio" 2> "$pasta/erro.txt"; then
  falha "criar_banco.sh usou uma pasta que outros alteram"
fi
grep -q "outros usuários" "$pasta/erro.txt" || falha "a recusa da pasta aberta não disse por quê: $(cat "$pasta/erro.txt")"
[ ! -e "$pasta/aberta/varejon.gdb" ] || falha "um banco foi feito na pasta aberta"
if [ "$(id -u)" = 0 ]; then
  mkdir -p "$pasta/alheia" && chown 46711:46711 "$pasta/alheia" && chmod 700 "$pasta/alheia"
  if bash "$fonte/db/criar_banco.sh" "$pasta/alheia/varejon.gdb" "$vazio" 2> "$pasta/erro.txt"; then
    falha "root fez um banco na pasta de outro usuário"
  fi
  grep -q "outro usuário" "$pasta/erro.txt" || falha "a recusa da pasta alheia não disse por quê: $(cat "$pasta/erro.txt")"
fi

# Through the server: the server's account makes and owns the file; this
# machine's folders get nothing; the same name again is refused.
servidor_firebird_inicia "$pasta/servidor" || { echo "FALHOU: o servidor de teste não começou"; exit 1; }
remoto="$FB_SERVIDOR_ENDERECO:$FB_SERVIDOR_DADOS/loja d'ouro.fdb"
ISC_USER=SYSDBA ISC_PASSWORD=$FB_SERVIDOR_SENHA bash "$fonte/db/criar_banco.sh" "$remoto" "$fonte/db/schema.sql" \
  > "$pasta/saida.txt" 2>&1 || falha "criar_banco.sh pelo servidor: $(cat "$pasta/saida.txt")"
[ "$(stat -c %U "$FB_SERVIDOR_DADOS/loja d'ouro.fdb" 2>/dev/null)" = "$(id -un)" ] ||
  falha "o banco do servidor não é da conta do servidor"
echo "SELECT COUNT(*) FROM UPLINKER_POSSE_FILA;" | ISC_USER=SYSDBA ISC_PASSWORD=$FB_SERVIDOR_SENHA isql-fb -q "$remoto" \
  > "$pasta/contagem.txt" 2>&1
grep -qw 1 "$pasta/contagem.txt" || falha "o banco do servidor não tem o esquema: $(cat "$pasta/contagem.txt")"
if ISC_USER=SYSDBA ISC_PASSWORD=$FB_SERVIDOR_SENHA bash "$fonte/db/criar_banco.sh" "$remoto" "$vazio" 2> "$pasta/erro.txt"; then
  falha "criar_banco.sh refez um banco do servidor"
fi
grep -qF "$remoto já existe no servidor; nada foi feito" "$pasta/erro.txt" ||
  falha "criar_banco.sh não disse que o banco do servidor já existe: $(cat "$pasta/erro.txt")"
# Stopped by SIGTERM while the server makes the database: the creation ends
# before the script does, so nothing goes on making it after its last word.
parado="$FB_SERVIDOR_DADOS/parado.fdb"
ISC_USER=SYSDBA ISC_PASSWORD=$FB_SERVIDOR_SENHA bash "$fonte/db/criar_banco.sh" "$FB_SERVIDOR_ENDERECO:$parado" \
  "$fonte/db/schema.sql" > "$pasta/parado.txt" 2>&1 &
pid=$!
descendentes() {  # descendentes PID: every process below PID
  local filho
  for filho in $(pgrep -P "$1"); do echo "$filho"; descendentes "$filho"; done
}
criando() {  # the isql-fb that makes the database is running, below the script
  local p
  for p in $(descendentes "$pid"); do [ "$(cat "/proc/$p/comm" 2>/dev/null)" = isql-fb ] && return 0; done
  return 1
}
for ((i = 0; i < 12000; i++)); do criando && break; kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
criando || falha "o teste não viu criar_banco.sh criando o banco"
abaixo=$(descendentes "$pid")
kill -TERM "$pid"
wait "$pid" && falha "criar_banco.sh parado por SIGTERM disse sucesso"
restantes=()
for p in $abaixo; do kill -0 "$p" 2>/dev/null && restantes+=("$p"); done
if [ ${#restantes[@]} -gt 0 ]; then
  falha "criar_banco.sh parado por SIGTERM terminou com o isql-fb ainda criando o banco"
  for p in "${restantes[@]}"; do while kill -0 "$p" 2>/dev/null; do sleep 0.1; done; done
fi
if bash "$fonte/db/criar_banco.sh" "$FB_SERVIDOR_ENDERECO:$FB_SERVIDOR_DADOS/outro.fdb" "$vazio" 2> "$pasta/erro.txt"; then
  falha "criar_banco.sh criou pelo servidor sem usuário e senha"
fi
grep -q "ISC_USER e ISC_PASSWORD" "$pasta/erro.txt" || falha "sem senha, não disse onde pô-la: $(cat "$pasta/erro.txt")"
exit $falhou
