#!/usr/bin/env bash
# Two installed programs on one demo database at the same time, as a shop
# runs them (scripts/demo-install.sh, the embedded engine, no server):
# uplinker with its window and the NFC-e switch on sends the pending NFC-e to
# the homologation simulator while frontdesk, through its windows (its
# --roteiro switch and the journey's scripts), opens the till and saves a
# service order paid in cash. Both writes are read with isql-fb while both
# programs still hold the database. Then a process that opens the file in
# another engine mode (isql-fb with the client library's own root) holds it,
# and frontdesk and uplinker started meanwhile name that cause and its fix.
# Usage: dois_programas_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
fonte=$1
build=$2
prefixo=$(mktemp -d)
simulador=
uplinker=
segurador=
encerrar() {
  [ -n "$segurador" ] && kill "$segurador" 2>/dev/null
  [ -n "$uplinker" ] && kill "$uplinker" 2>/dev/null
  [ -n "$simulador" ] && kill "$simulador" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$prefixo"
}
trap encerrar EXIT
export ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen HOME=$prefixo/casa XDG_RUNTIME_DIR=$prefixo/casa
unset VAREJONDIR
# One lock folder of the embedded engine for every process of this test: the
# installation's (bin/firebird/travas), which its programs take and isql-fb is given.
export FIREBIRD_LOCK=$prefixo/bin/firebird/travas
mkdir -p -m 700 "$HOME"
falhou=0
falha() { echo "FALHOU: $*"; falhou=1; }
bin=$prefixo/bin
banco=$prefixo/dados/varejon.gdb

bash "$fonte/scripts/demo-install.sh" "$build" "$prefixo" > "$prefixo.install.log" 2>&1 ||
  { cat "$prefixo.install.log"; echo "FALHOU: demo-install.sh"; exit 1; }
rm -f "$prefixo.install.log"
# isql-fb in the installed programs' engine mode reads the database while they have it open.
export FIREBIRD=$(cd "$bin/firebird" && pwd -P)
sql() {
  printf 'SET HEADING OFF;\n%s;\n' "$1" | isql-fb -q -user SYSDBA "$banco" 2>&1 | sed -e 's/^ *//' -e 's/ *$//' -e '/^$/d'
}

"$build/demo/simulador_sefaz" --servicos "$bin/FiscalNFeServicos.ini" --pronto "$prefixo/pronto" \
  --rejeitar "126:778:Rejeição: Informado NCM inexistente" > "$prefixo/simulador.log" 2>&1 &
simulador=$!
# Waits below are bounded by the programs ending or ten minutes, never by a
# busy machine's pace.
for _ in $(seq 1 6000); do
  [ -s "$prefixo/pronto" ] && break
  kill -0 "$simulador" 2>/dev/null || break
  sleep 0.1
done
[ -s "$prefixo/pronto" ] || { cat "$prefixo/simulador.log"; echo "FALHOU: o simulador não ficou pronto"; exit 1; }

# ---- uplinker (company 1, NFC-e switch on) and frontdesk at once ------------
# Each started from a shell that names a lock folder of its own (a service's
# private /tmp, a sandbox): the programs take the installation's all the same,
# so they see each other's locks, and leave those folders untouched.
mkdir -p "$prefixo/travas-uplinker" "$prefixo/travas-frontdesk"
(cd / && FIREBIRD_LOCK=$prefixo/travas-uplinker exec "$bin/uplinker" 1) > "$prefixo/uplinker.out" 2>&1 &
uplinker=$!
# frontdesk starts once uplinker holds the database and its NFC-e worker runs.
for _ in $(seq 1 3000); do
  grep -aq "#ContarNotas#" "$bin/log_nfce_zozerirorad.txt" 2>/dev/null && break
  kill -0 "$uplinker" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$uplinker" 2>/dev/null || { cat "$prefixo/uplinker.out"; echo "FALHOU: o uplinker não abriu"; exit 1; }

for roteiro in abrir_caixa ordem_servico; do
  (cd "$prefixo" && VAREJONDIR=$bin FIREBIRD_LOCK=$prefixo/travas-frontdesk timeout 600 "$bin/frontdesk" --roteiro "$fonte/journey/$roteiro.roteiro" \
     --fotos "$prefixo/fotos") > "$prefixo/$roteiro.out" 2>&1 ||
    { grep -v "^passo" "$prefixo/$roteiro.out" | tail -8; falha "frontdesk --roteiro $roteiro, com o uplinker aberto"; }
done

# The NFC-e uplinker sends meanwhile: its log says when it went through.
for _ in $(seq 1 3000); do
  grep -aq "#sucesso_envio:121#" "$bin/log_nfce_zozerirorad.txt" 2>/dev/null && break
  kill -0 "$uplinker" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$uplinker" 2>/dev/null || { cat "$prefixo/uplinker.out"; falha "o uplinker terminou enquanto o frontdesk trabalhava"; }

# Both writes, read while both programs (uplinker still open) hold the file.
[ "$(sql "SELECT NTFI_SITUACAO_NFE || ';' || COALESCE(NTFI_COD_STATUS, 0) FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = 1 AND NTFI_NUMERO_NOTA = 121")" = "3;100" ] ||
  falha "a NFC-e 121 não foi autorizada pelo uplinker"
[ -n "$(sql "SELECT NTFI_NUM_PROTOCOLO_NFE FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = 1 AND NTFI_NUMERO_NOTA = 121 AND NTFI_NUM_PROTOCOLO_NFE IS NOT NULL")" ] ||
  falha "a NFC-e 121 ficou sem protocolo"
caixa=$(sql "SELECT MAX(CAIX_ID) FROM CAIXA WHERE CAIX_EMPR_ID = 1 AND CAIX_ESTADO = 1 AND CAIX_USER_ID_ABERTURA = 1")
[[ $caixa =~ ^[0-9]+$ ]] || falha "o frontdesk não abriu o caixa ('$caixa')"
[ "$(sql "SELECT OSSP_STATUS || ';' || OSSP_OSFS_ID || ';' || CAST(OSSP_TOTAL_PAGO * 100 AS INTEGER) FROM OS_SIMPLIFICADA WHERE OSSP_EMPR_ID = 1 AND OSSP_CLIE_ID = 2")" = "2;4;7000" ] ||
  falha "a ordem de serviço do frontdesk não foi gravada paga e encerrada"
[ "$(sql "SELECT CAST(SUM(CAMV_VALOR) AS NUMERIC(15,2)) FROM CAIXA_MOV WHERE CAMV_EMPR_ID = 1 AND CAMV_CAIX_ID = ${caixa:-0}")" = "70.00" ] ||
  falha "o pagamento da ordem não entrou no caixa $caixa"
kill -0 "$uplinker" 2>/dev/null || falha "o uplinker não estava mais aberto na leitura do banco"
for programa in uplinker frontdesk; do
  [ -z "$(ls -A "$prefixo/travas-$programa")" ] ||
    falha "o $programa usou a pasta de travas do ambiente ($(ls -A "$prefixo/travas-$programa" | tr '\n' ' '))"
done
[ -e "$FIREBIRD_LOCK/fb_init" ] || falha "os programas não usaram a pasta de travas da instalação ($FIREBIRD_LOCK)"

kill -TERM "$uplinker"
wait "$uplinker"
codigo=$?
uplinker=
[ $codigo = 0 ] || { tail -20 "$prefixo/uplinker.out"; falha "o uplinker terminou com $codigo"; }

# ---- A process in another engine mode holds the file ----------------------
# isql-fb with the client library's own root (Super mode) shares nothing.
mkfifo "$prefixo/entrada"
(env -u FIREBIRD isql-fb -q -user SYSDBA "$banco" < "$prefixo/entrada" > "$prefixo/segurador.out" 2>&1) &
segurador=$!
exec 3> "$prefixo/entrada"
echo "SELECT 'SEGURANDO' || 'ARQUIVO' FROM RDB\$DATABASE;" >&3
for _ in $(seq 1 6000); do
  grep -q "SEGURANDOARQUIVO" "$prefixo/segurador.out" && break
  kill -0 "$segurador" 2>/dev/null || break
  sleep 0.1
done
grep -q "SEGURANDOARQUIVO" "$prefixo/segurador.out" ||
  { cat "$prefixo/segurador.out"; falha "o isql-fb no modo padrão não abriu o banco"; }
for programa in frontdesk uplinker; do
  args=()
  [ $programa = uplinker ] && args=(--resumo)
  (cd / && VAREJONDIR=$bin "$bin/$programa" "${args[@]}") > "$prefixo/$programa.recusado" 2>&1
  codigo=$?
  [ $codigo = 2 ] || falha "$programa com o banco preso terminou com $codigo (esperado 2)"
  grep -qF "Causa: o banco está aberto por outro programa neste computador" "$prefixo/$programa.recusado" ||
    { cat "$prefixo/$programa.recusado"; falha "$programa não diz que outro programa tem o banco aberto"; }
  grep -qF "FIREBIRD apontando para a pasta firebird ao lado dos programas" "$prefixo/$programa.recusado" ||
    falha "$programa não diz como corrigir"
  grep -qF "não é um banco de dados" "$prefixo/$programa.recusado" && falha "$programa culpa o arquivo"
done
exec 3>&-
wait "$segurador"
segurador=
exit $falhou
