#!/usr/bin/env bash
# The demo's NFC-e road, as scripts/run.sh runs it: the demo installation
# (scripts/demo-install.sh), the homologation simulator on 127.0.0.1 refusing
# note 126, the installed uplinker started from another folder (the schema
# folder "Schemas" of CONF_NFE is relative), first through the demo-only
# single pass, then with its window (offscreen) and the NFC-e switch on; the
# DANFCE of the authorised note is printed by the demo helper, one page with
# its QR code.
# Usage: demo_nfce_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
fonte=$1
build=$2
prefixo=$(mktemp -d)
simulador=
uplinker=
encerrar() {
  [ -n "$uplinker" ] && kill "$uplinker" 2>/dev/null
  [ -n "$simulador" ] && kill "$simulador" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$prefixo"
}
trap encerrar EXIT
export ASAN_OPTIONS=detect_leaks=0
# uplinker keeps one window per user through a lock in the runtime folder: a
# folder of this test's own (and a home of its own for what the window
# keeps), so an uplinker of the same user already running (the demo of
# scripts/run.sh, another test's) neither stops this one nor is stopped by it.
export HOME=$prefixo/casa XDG_RUNTIME_DIR=$prefixo/casa
mkdir -p -m 700 "$HOME"
# The installed programs' engine mode and lock folder (bin/firebird and its
# travas/, which the programs take) for isql-fb too: one lock folder for
# every process of this test.
export FIREBIRD=$prefixo/bin/firebird FIREBIRD_LOCK=$prefixo/bin/firebird/travas
falhou=0
falha() { echo "FALHOU: $*"; falhou=1; }
bin=$prefixo/bin
banco=$prefixo/dados/varejon.gdb
sql() {
  printf 'SET HEADING OFF;\n%s;\n' "$1" | isql-fb -q -user SYSDBA "$banco" 2>&1 | sed -e 's/^ *//' -e 's/ *$//' -e '/^$/d'
}
motivo="Rejeição: Informado NCM inexistente"

instalar_e_simular() {
  bash "$fonte/scripts/demo-install.sh" "$build" "$prefixo" > "$prefixo.install.log" 2>&1 ||
    { cat "$prefixo.install.log"; echo "FALHOU: demo-install.sh"; exit 1; }
  [ "$(sql "SELECT COUNT(*) FROM NOTAS_FISCAIS WHERE NTFI_TIPO_NFE = 1 AND NTFI_SITUACAO_NFE = 2 AND NTFI_XML IS NOT NULL")" -ge 2 ] ||
    falha "demo-install.sh não deixou as NFC-e pendentes assinadas"
  # The sale cancelled after its authorisation holds its XML with the
  # protocol, emitted within the day the cancellation pass looks at.
  [ "$(sql "SELECT IIF(NTFI_XML IS NULL, 0, 1) || ';' || IIF(NTFI_DTA_EMISSAO >= CURRENT_TIMESTAMP - 1, 1, 0) FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = 1 AND NTFI_NUMERO_NOTA = 124")" = "1;1" ] ||
    falha "demo-install.sh não guardou o XML autorizado da NFC-e 124, emitida no dia"
  rm -f "$prefixo/pronto"
  # As run.sh: protocol numbers kept beside the installation, which a new
  # demo-install.sh leaves in place.
  "$build/demo/simulador_sefaz" --servicos "$bin/FiscalNFeServicos.ini" --pronto "$prefixo/pronto" \
    --protocolos "$prefixo/simulador.protocolo" --rejeitar "126:778:$motivo" > "$prefixo/simulador.log" 2>&1 &
  simulador=$!
  # Waits are bounded by the programs ending (and ctest's time-out), never by
  # a busy machine's pace.
  while [ ! -s "$prefixo/pronto" ] && kill -0 "$simulador" 2>/dev/null; do sleep 0.1; done
  [ -s "$prefixo/pronto" ] || { cat "$prefixo/simulador.log"; echo "FALHOU: o simulador não ficou pronto"; exit 1; }
}

parar_simulador() {
  kill -TERM "$simulador"
  wait "$simulador"
  local codigo=$?
  [ $codigo = 0 ] || falha "o simulador terminou com $codigo"
  grep -q "simulador: encerrado" "$prefixo/simulador.log" || falha "o simulador não encerrou em ordem"
  simulador=
}

confere_envio() {  # confere_envio CASO
  local caso=$1
  [ "$(sql "SELECT NTFI_SITUACAO_NFE || ';' || COALESCE(NTFI_COD_STATUS, 0) FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = 1 AND NTFI_NUMERO_NOTA = 121")" = "3;100" ] ||
    falha "$caso: a NFC-e 121 não foi autorizada"
  [ -n "$(sql "SELECT NTFI_NUM_PROTOCOLO_NFE FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = 1 AND NTFI_NUMERO_NOTA = 121 AND NTFI_NUM_PROTOCOLO_NFE IS NOT NULL")" ] ||
    falha "$caso: a NFC-e 121 ficou sem protocolo"
  [ "$(sql "SELECT NTFI_SITUACAO_NFE FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = 1 AND NTFI_NUMERO_NOTA = 126")" = 2 ] ||
    falha "$caso: a NFC-e 126, recusada, saiu da fila"
  sql "SELECT NTFI_VALIDACAO FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = 1 AND NTFI_NUMERO_NOTA = 126" | grep -q "Informado NCM inexistente" ||
    falha "$caso: o registro da NFC-e 126 não traz o motivo da recusa"
  grep -aq "Informado NCM inexistente" "$bin/log_nfce_zozerirorad.txt" ||
    falha "$caso: o registro do envio (o que a janela mostra) não traz o motivo da recusa"
}

# ---- The simulator listens on the loopback address only ----------------------------
instalar_e_simular
porta=$(sed -E 's|.*:([0-9]+).*|\1|' "$prefixo/pronto")
hex=$(printf '%04X' "$porta")
escutas=$(awk -v p=":$hex" '$4 == "0A" && $2 ~ p"$" {print $2}' /proc/net/tcp /proc/net/tcp6 2>/dev/null)
[ -n "$escutas" ] || falha "nada escuta na porta $porta do simulador"
for e in $escutas; do
  [ "$e" = "0100007F:$hex" ] || falha "o simulador escuta em $e, além de 127.0.0.1"
done
grep -q "^\[NFCe_SP_H\]" "$bin/FiscalNFeServicos.ini" || falha "FiscalNFeServicos.ini sem a seção NFCe_SP_H"
grep -q "https://127.0.0.1:$porta/" "$bin/FiscalNFeServicos.ini" || falha "FiscalNFeServicos.ini não aponta para o simulador"

# ---- The single pass of the demo without a display -------------------------------
(cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/uplinker" --demo "$bin" --enviar-nfce) > "$prefixo/passe.out" 2>&1 ||
  { cat "$prefixo/passe.out"; falha "uplinker --enviar-nfce falhou"; }
grep -q "Mercearia Modelo" "$prefixo/passe.out" || falha "o passe não imprimiu a conta do banco"
confere_envio "passe único"
grep -q "NFeAutorizacao4" "$prefixo/simulador.log" || falha "o simulador não registrou o envio"
# The sale cancelled after its authorisation is cancelled at the simulator (135).
grep -q "NFeRecepcaoEvento4" "$prefixo/simulador.log" || falha "o simulador não recebeu o cancelamento da NFC-e 124"
[ "$(sql "SELECT NTFI_SITUACAO_NFE || ';' || IIF(NTFI_NUM_PROTOCOLO_NFE_CANC IS NULL, 0, 1) FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = 1 AND NTFI_NUMERO_NOTA = 124")" = "4;1" ] ||
  falha "a NFC-e 124 não foi cancelada na SEFAZ: $(sql "SELECT NTFI_VALIDACAO FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = 1 AND NTFI_NUMERO_NOTA = 124")"
# Each count of the account names its notes.
for linha in "NFC-e canceladas: 1 (nº 124)" "NFC-e rejeitadas: 1 (nº 125)" "NFC-e assinadas, aguardando envio: 1 (nº 126)" \
             "NFC-e aguardando: 1 (nº 41)"; do
  grep -qF "      $linha" "$prefixo/passe.out" || falha "a conta do uplinker não diz \"$linha\""
done
protocolo1=$(sql "SELECT NTFI_NUM_PROTOCOLO_NFE FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = 1 AND NTFI_NUMERO_NOTA = 121")

(cd / && "$build/demo/varejon_demo" resultado "$bin" "$prefixo/danfce" --sem-tela) > "$prefixo/resumo.out" 2>&1 ||
  { cat "$prefixo/resumo.out"; falha "varejon_demo resultado falhou"; }
chave=$(sql "SELECT NTFI_CHAVE_ACESSO_NFE FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = 1 AND NTFI_NUMERO_NOTA = 121" | tr -dc 0-9)
pdf=$prefixo/danfce/$chave-nfe.pdf
[ -s "$pdf" ] || falha "DANFCE da NFC-e 121 ausente ($pdf)"
pdftotext "$pdf" - 2>/dev/null | grep -qi "consumidor" || falha "o PDF não é um DANFCE"
# Every receipt is one piece, as a printer that cuts per page hands it over:
# one page, and the note's QR code read on the page that announces it.
for recibo in "$prefixo"/danfce/*-nfe.pdf; do
  nome=$(basename "$recibo")
  qr=$(tr -d '\n' < "${recibo%-nfe.pdf}-procNFe.xml" | sed -n 's|.*<qrCode>\(.*\)</qrCode>.*|\1|p' |
       sed -e 's|^<!\[CDATA\[||' -e 's|\]\]>$||' -e 's|&amp;|\&|g')
  [ -n "$qr" ] || { falha "$nome: o XML autorizado não traz o QR Code"; continue; }
  paginas=$(pdfinfo "$recibo" 2>/dev/null | awk '/^Pages:/ {print $2}')
  [ "$paginas" = 1 ] || falha "$nome: o DANFCE tem ${paginas:-?} páginas"
  anuncios=0
  for n in $(seq 1 "${paginas:-0}"); do
    pdftotext -f "$n" -l "$n" "$recibo" - 2>/dev/null | grep -q "Consulta via leitor de QR Code" || continue
    anuncios=$((anuncios + 1))
    pdftoppm -r 200 -f "$n" -l "$n" -png -singlefile "$recibo" "$prefixo/qrcode"
    [ "$(zbarimg -q --raw "$prefixo/qrcode.png" 2>/dev/null)" = "$qr" ] ||
      falha "$nome: o QR Code da nota não é lido na página $n, a de \"Consulta via leitor de QR Code\""
  done
  [ $anuncios = 1 ] || falha "$nome: \"Consulta via leitor de QR Code\" em $anuncios páginas"
done
# The sale cancelled after its authorisation is told as cancelled at the
# authority, with the cancellation's protocol.
protocolo_canc=$(sql "SELECT NTFI_NUM_PROTOCOLO_NFE_CANC FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = 1 AND NTFI_NUMERO_NOTA = 124")
for texto in "NFC-e 121" "NFC-e 126" "Informado NCM inexistente" "Sem tela" "$pdf" "NFC-e canceladas na SEFAZ (" \
             "NFC-e 124 (empresa 1) cancelada, protocolo do cancelamento $protocolo_canc"; do
  grep -qF "$texto" "$prefixo/resumo.out" || falha "o resumo não diz \"$texto\""
done
# uplinker's account of the database and the demo's summary say the same
# thing in the same words: as many NFC-e authorised, as many waiting to be sent.
soma() { grep -F "      $1: " "$prefixo/passe.out" | awk -F': ' '{s += $2} END {print s + 0}'; }
titulo() { grep -oE "^$1 \([0-9]+\):" "$prefixo/resumo.out" | tr -dc 0-9; }
for grupo in "NFC-e autorizadas" "NFC-e assinadas, aguardando envio"; do
  [ -n "$(titulo "$grupo")" ] && [ "$(soma "$grupo")" = "$(titulo "$grupo")" ] ||
    falha "\"$grupo\": $(soma "$grupo") na conta do uplinker, '$(titulo "$grupo")' no resumo da demonstração"
done
grep -q "notas assinada" "$prefixo/passe.out" && falha "a conta do uplinker ainda diz \"notas assinada\""

# The single pass is the demo's only: a shop's installation refuses it.
(cd / && "$bin/uplinker" --enviar-nfce) > /dev/null 2>&1
[ $? = 2 ] || falha "uplinker --enviar-nfce sem --demo não foi recusado"
parar_simulador

# ---- The window, its NFC-e switch on ----------------------------------------------
instalar_e_simular
(cd / && QT_QPA_PLATFORM=offscreen exec "$bin/uplinker") > "$prefixo/janela.out" 2>&1 &
uplinker=$!
# Waited for until what is checked below holds, while uplinker still runs:
# its log alone does not tell, since a refusal reaches the log a moment
# before the note's record.
while kill -0 "$uplinker" 2>/dev/null; do
  [ -z "$(confere_envio janela 2>/dev/null)" ] && break
  sleep 0.5
done
kill -0 "$uplinker" 2>/dev/null || falha "uplinker com janela terminou antes da hora"
confere_envio "janela, com o uplinker aberto"
# A new run of the simulator on the same installation gives new protocol numbers.
protocolo2=$(sql "SELECT NTFI_NUM_PROTOCOLO_NFE FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = 1 AND NTFI_NUMERO_NOTA = 121")
[ -n "$protocolo1" ] && [ -n "$protocolo2" ] && [ "$protocolo2" -gt "$protocolo1" ] ||
  falha "o simulador repetiu os números de protocolo: '$protocolo1' na primeira execução, '$protocolo2' na segunda"
kill -TERM "$uplinker"
wait "$uplinker"
codigo=$?
uplinker=
[ $codigo = 0 ] || { cat "$prefixo/janela.out"; falha "uplinker com janela terminou com $codigo"; }
parar_simulador
exit $falhou
