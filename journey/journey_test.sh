#!/usr/bin/env bash
# A shop's first day with the real programs under a real X server (Xvfb), on
# the demo installation made by scripts/demo-install.sh (the installed tree):
# 1. an aged copy of the demo database (a table, a column and a procedure
#    missing, a reference row changed) is brought up to date by dbupgrader,
#    which then starts frontdesk (its log says it opened);
# 2. frontdesk opens every menu entry in turn through its window (its
#    --percorrer-menu switch) and each form must show with no error box; a
#    screenshot of each is kept in BUILD_DIR/journey-screenshots;
# 3. frontdesk works the windows as a user would (its --roteiro switch and
#    the scripts journey/*.roteiro): the till is opened, a service order with
#    a part is paid in cash and closed, the till is closed and the daily
#    movement run posts it; the demo's NF-e is sent from the nfe module's
#    window to the homologation simulator, authorised, and its DANFE printed
#    to a PDF file (frontdesk's --danfe-pdf);
# 4. uplinker, with its window, sends the demo's pending NFC-e to the
#    homologation simulator (demo/simulador_sefaz, on 127.0.0.1) and they are
#    authorised.
# Each step is checked in the database with isql-fb and in the files the
# programs write; a step not built yet is named as such at the end.
# Usage: journey_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
if ! command -v Xvfb >/dev/null || ! command -v xauth >/dev/null; then
  echo "FALHOU: Xvfb ou xauth ausente (scripts/install-deps.sh instala o xvfb e o xauth)"
  exit 1
fi
source_dir=$1
build_dir=$2
work=$(mktemp -d)
simulador=""
transmissor=""
servidor_x=""
encerrar() {
  [[ -n $transmissor ]] && kill -TERM "$transmissor" 2>/dev/null
  [[ -n $simulador ]] && kill -TERM "$simulador" 2>/dev/null
  [[ -n $servidor_x ]] && kill -TERM "$servidor_x" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap encerrar EXIT
# A signal (ctest's time-out, Ctrl+C) ends the journey through its exit, so
# the X server and the programs started are stopped then too.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The whole journey runs on one X server of its own, which outlives the
# programs started. The server itself picks a display no other server has and
# says it once it accepts connections (-displayfd): a number probed here could
# be taken by another run between the probe and the start. No TCP port, and
# only the journey's own programs connect: they alone have its cookie.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
(umask 077 && xauth -q -f "$work/servidor-x.auth" add :0 . "$cookie" 2>/dev/null)
mkfifo "$work/tela"
Xvfb -displayfd 3 -auth "$work/servidor-x.auth" -nolisten tcp -screen 0 1366x768x24 3>"$work/tela" \
  >"$work/xvfb.txt" 2>&1 &
servidor_x=$!
tela=""
read -r tela <"$work/tela" || true
if [[ ! $tela =~ ^[0-9]+$ ]]; then
  echo "FALHOU: o Xvfb não informou sua tela"; tail -5 "$work/xvfb.txt"; exit 1
fi
export DISPLAY=:$tela XAUTHORITY=$work/Xauthority
(umask 077 && xauth -q add "$DISPLAY" . "$cookie" 2>/dev/null)
unset WAYLAND_DISPLAY
export ASAN_OPTIONS=detect_leaks=0 HOME=$work
unset QT_QPA_PLATFORM VAREJONDIR
# One lock folder of the embedded engine for every process of this journey:
# the installation's (bin/firebird/travas, which its programs take), for
# isql-fb too; none shared with other tests or the machine's.
prefix=$work/instalado
export FIREBIRD_LOCK=$prefix/bin/firebird/travas
# uplinker keeps one window per user through a lock in the runtime folder: a
# folder of the journey's own, so another uplinker of the same user (a shop's,
# or another test's) neither stops this one nor is stopped by it.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

# The demo installation, as a shop's IT person makes it (scripts/demo-install.sh):
# the installed tree, the demo database in dados/, the update database in
# dbupdate/, the test PKI's certificates and the pending NFC-e signed.
if ! bash "$source_dir/scripts/demo-install.sh" "$build_dir" "$prefix" >"$work/instalacao.txt" 2>&1; then
  echo "FALHOU: scripts/demo-install.sh"; tail -20 "$work/instalacao.txt"; exit 1
fi
bin=$prefix/bin
[[ -x $bin/frontdesk && -x $bin/uplinker && -x $bin/dbupgrader && -d $bin/bpl ]] ||
  { echo "FALHOU: a instalação não traz frontdesk, uplinker, dbupgrader e bpl/"; exit 1; }
echo "jornada na árvore instalada: $bin"
# isql-fb runs the engine in the installed programs' mode, so it reads the
# database while they have it open.
export FIREBIRD=$(cd "$bin/firebird" && pwd -P)
demo=$bin
banco=$prefix/dados/varejon.gdb
programa=$demo/frontdesk

isql() { isql-fb -q -user SYSDBA "$1" <<<"SET LIST ON; $2" | awk 'NF {print $NF}'; }
falhou=0

# ---- Step 1: dbupgrader brings an aged database up to date, then frontdesk.
echo "passo 1: dbupgrader"
atualizacao=$(dirname "$demo")/dbupdate
mkdir -p "$atualizacao"
# The installed update database (schema and reference rows); the build tree has none.
[[ -f $atualizacao/varejon.gdb ]] || cp "$banco" "$atualizacao/varejon.gdb"
isql-fb -q -user SYSDBA "$atualizacao/varejon.gdb" <<'SQL'
SET TERM ^ ;
CREATE PROCEDURE JORNADA_TOTAL_NOTAS RETURNS (TOTAL INTEGER) AS
BEGIN
  SELECT COUNT(*) FROM NOTAS_FISCAIS INTO :TOTAL;
  SUSPEND;
END^
SET TERM ; ^
COMMIT;
SQL
isql-fb -q -user SYSDBA "$banco" <<'SQL'
DROP TABLE POS;
ALTER TABLE OSS_TECNICO DROP OSTC_ATIVO;
UPDATE GENERICA SET GENE_DESCR = 'DINHEIRO ANTIGO' WHERE GENE_EMPR_ID = 0 AND GENE_TGEN_ID = 6 AND GENE_ID = 1;
COMMIT;
SQL
printf '[VAREJON_TABLES]\r\n1=GENERICA\r\n[GENERICA]\r\nKEY=GENE_EMPR_ID,GENE_TGEN_ID,GENE_ID\r\nINSERT=1\r\nUPDATE=1\r\n' >"$demo/dbupgrader.ini"
rm -f "$demo/log_frontdesk.txt"
set +e
(cd "$demo" && timeout 300 ./dbupgrader >"$work/dbupgrader.txt" 2>&1)
codigo=$?
set -e
[[ $codigo -eq 0 ]] || { echo "FALHOU: dbupgrader terminou com $codigo"; tail -20 "$work/dbupgrader.txt"; falhou=1; }
grep -q "#SUCESSO#" "$demo/dbupgrader.log" 2>/dev/null || { echo "FALHOU: dbupgrader.log sem #SUCESSO#"; tail -20 "$demo/dbupgrader.log" 2>/dev/null; falhou=1; }
# dbupgrader hands over to frontdesk: it opens (its log) and is ended by its id.
hospede=""
for _ in $(seq 1 300); do
  for p in /proc/[0-9]*; do
    [[ "$(readlink "$p/exe" 2>/dev/null)" == "$(readlink -f "$programa")" ]] && hospede=${p#/proc/}
  done
  [[ -n $hospede ]] && grep -q "frontdesk aberto" "$demo/log_frontdesk.txt" 2>/dev/null && break
  sleep 0.2
done
if [[ -n $hospede ]] && grep -q "frontdesk aberto" "$demo/log_frontdesk.txt" 2>/dev/null; then
  echo "passo 1: frontdesk iniciado pelo dbupgrader (pid $hospede)"
else
  echo "FALHOU: o dbupgrader não iniciou o frontdesk"; falhou=1
fi
[[ -n $hospede ]] && kill -TERM "$hospede" 2>/dev/null || true
for _ in $(seq 1 100); do [[ -n $hospede && -d /proc/$hospede ]] || break; sleep 0.2; done
grep -q "frontdesk encerrado pelo sinal 15" "$demo/log_frontdesk.txt" 2>/dev/null || { echo "FALHOU: o frontdesk não terminou em ordem com SIGTERM"; falhou=1; }
# Checked once frontdesk is gone: it ended in order, and the update stays.
[[ $(isql "$banco" "SELECT COUNT(*) AS N FROM RDB\$RELATIONS WHERE RDB\$RELATION_NAME = 'POS';") == 1 ]] || { echo "FALHOU: a tabela POS não voltou"; falhou=1; }
[[ $(isql "$banco" "SELECT COUNT(*) AS N FROM RDB\$RELATION_FIELDS WHERE RDB\$RELATION_NAME = 'OSS_TECNICO' AND RDB\$FIELD_NAME = 'OSTC_ATIVO';") == 1 ]] || { echo "FALHOU: a coluna OSTC_ATIVO não voltou"; falhou=1; }
[[ $(isql "$banco" "SELECT COUNT(*) AS N FROM RDB\$PROCEDURES WHERE RDB\$PROCEDURE_NAME = 'JORNADA_TOTAL_NOTAS';") == 1 ]] || { echo "FALHOU: o procedimento JORNADA_TOTAL_NOTAS não foi criado"; falhou=1; }
[[ $(isql "$banco" "SELECT GENE_DESCR FROM GENERICA WHERE GENE_EMPR_ID = 0 AND GENE_TGEN_ID = 6 AND GENE_ID = 1;") == DINHEIRO ]] || { echo "FALHOU: a linha de referência não foi atualizada"; falhou=1; }
echo "passo 2: frontdesk abre cada entrada do menu"

contagem="SELECT (SELECT COUNT(*) FROM CAIXA) + (SELECT COUNT(*) FROM CAIXA_MOV) + (SELECT COUNT(*) FROM NOTAS_FISCAIS)
  + (SELECT COUNT(*) FROM OS_SIMPLIFICADA) + (SELECT COUNT(*) FROM CONF_SISTEMA) + (SELECT COUNT(*) FROM GENERICA_BLOB)
  + (SELECT COUNT(*) FROM USUARIO) + (SELECT COUNT(*) FROM ETIQUETAS) AS TOTAL FROM RDB\$DATABASE;"
antes=$(isql "$banco" "$contagem" 2>/dev/null || true)
entradas=$(isql "$banco" "SELECT COUNT(*) AS N FROM MENU WHERE MENU_ATIVO = 1 AND MENU_NOME_BPL IS NOT NULL AND MENU_NOME_BPL <> '' AND MENU_CLASSE_FORM_BPL IS NOT NULL AND MENU_CLASSE_FORM_BPL <> '';")

fotos=$build_dir/journey-screenshots
rm -rf "$fotos"
set +e
VAREJONDIR=$demo "$programa" --percorrer-menu --fotos "$fotos" >"$work/saida.txt" 2>"$work/erro.txt"
codigo=$?
set -e
cat "$work/saida.txt"
if [[ $codigo -ne 0 ]]; then
  echo "FALHOU: frontdesk --percorrer-menu terminou com $codigo"; tail -20 "$work/erro.txt"; falhou=1
fi
grep -q "^janela" "$work/saida.txt" || { echo "FALHOU: a janela do frontdesk não apareceu"; falhou=1; }
abertas=$(grep -c "^form" "$work/saida.txt" || true)
boas=$(grep -c "^form	1	[0-9.]*	ok" "$work/saida.txt" || true)
png=$(find "$fotos" -name '*.png' 2>/dev/null | wc -l)
[[ $abertas -eq $entradas && $boas -eq $entradas ]] || { echo "FALHOU: $entradas entradas no menu, $abertas abertas, $boas sem caixa de erro"; falhou=1; }
[[ $png -eq $entradas ]] || { echo "FALHOU: $png fotografias para $entradas formulários"; falhou=1; }
depois=$(isql "$banco" "$contagem" 2>/dev/null || true)
[[ "$antes" == "$depois" ]] || { echo "FALHOU: abrir os formulários gravou no banco ($antes -> $depois)"; falhou=1; }
[[ $falhou -eq 0 ]] && echo "jornada: banco atualizado pelo dbupgrader, $entradas formulários abertos sem caixa de erro; fotografias em $fotos"

# ---- The homologation simulator, for the NF-e and the NFC-e ---------------
# It writes the services table naming itself beside the programs.
pronto=$work/simulador.pronto
"$build_dir/demo/simulador_sefaz" --servicos "$bin/FiscalNFeServicos.ini" --pronto "$pronto" >"$work/simulador.txt" 2>&1 &
simulador=$!
for _ in $(seq 1 600); do [[ -s $pronto ]] && break; sleep 0.1; done
[[ -s $pronto ]] || { echo "FALHOU: o simulador não ficou pronto"; cat "$work/simulador.txt"; exit 1; }

# ---- Step 3: the day's work through the windows ----------------------------
# frontdesk runs each activity's script of steps (journey/*.roteiro, its
# --roteiro switch) through the real windows, with the program's own boxes;
# a picture of the screen of a failed step is kept in BUILD_DIR/journey-roteiros.
sql() { printf 'SET HEADING OFF;\n%s;\n' "$1" | isql-fb -q -user SYSDBA "$banco" 2>&1 | sed -e 's/^ *//' -e 's/ *$//' -e '/^$/d'; }
confere() {  # confere WHAT EXPECTED SQL
  local obtido
  obtido=$(sql "$3")
  [[ $obtido == "$2" ]] || { echo "FALHOU: $1: esperado '$2', no banco '$obtido'"; falhou=1; }
}
roteiros=$build_dir/journey-roteiros
rm -rf "$roteiros"
roteiro() {  # roteiro NOME [ARGS...]: true when every step of journey/NOME.roteiro passed
  local nome=$1 codigo
  shift
  set +e
  (cd "$work" && VAREJONDIR=$demo timeout 600 "$programa" --roteiro "$source_dir/journey/$nome.roteiro" --fotos "$roteiros" "$@") \
    >"$work/$nome.txt" 2>"$work/$nome.erro"
  codigo=$?
  set -e
  if [[ $codigo -ne 0 ]]; then
    echo "FALHOU: roteiro $nome terminou com $codigo"; grep -v "^passo" "$work/$nome.txt" | tail -5; tail -5 "$work/$nome.erro"
    falhou=1
    return 1
  fi
  echo "passo 3: roteiro $nome: $(grep -c "^passo" "$work/$nome.txt") passos pela janela"
  # Every picture the script asked for was written.
  local foto
  for foto in $(awk '$1 == "foto" {print $2}' "$source_dir/journey/$nome.roteiro"); do
    [[ -s $roteiros/$foto.png ]] || { echo "FALHOU: roteiro $nome sem a fotografia $foto.png"; falhou=1; }
  done
}
echo "passo 3: caixa, ordem de serviço, fechamento e movimento diário pelas janelas"
caixa=""
if roteiro abrir_caixa; then
  caixa=$(sql "SELECT MAX(CAIX_ID) FROM CAIXA WHERE CAIX_EMPR_ID = 1 AND CAIX_ESTADO = 1 AND CAIX_USER_ID_ABERTURA = 1 AND CAIX_VALOR_ABERTURA = 0")
  [[ -n $caixa && $caixa != "<null>" ]] || { echo "FALHOU: nenhum caixa aberto no banco"; falhou=1; caixa=""; }
fi
# The counter order: customer 2, two of the part 12 (R$ 35,00 each, 10 in
# stock), paid R$ 70,00 in cash at the open till, closed in phase 4. Money
# compared in cents: the order's columns are floating point.
if [[ -n $caixa ]] && roteiro ordem_servico; then
  os=$(sql "SELECT OSSP_ID FROM OS_SIMPLIFICADA WHERE OSSP_EMPR_ID = 1 AND OSSP_CLIE_ID = 2")
  if [[ $os =~ ^[0-9]+$ ]]; then
    confere "ordem de serviço encerrada e recebida" "2;4;s;7000;7000" \
      "SELECT OSSP_STATUS || ';' || OSSP_OSFS_ID || ';' || IIF(OSSP_DTA_RECEBIMENTO IS NULL, 'n', 's') || ';' || CAST(OSSP_VALOR_OS * 100 AS INTEGER) || ';' || CAST(OSSP_TOTAL_PAGO * 100 AS INTEGER) FROM OS_SIMPLIFICADA WHERE OSSP_EMPR_ID = 1 AND OSSP_ID = $os"
    confere "peça da ordem" "12;2;3500" \
      "SELECT OSPC_TPRC_PROD_ID || ';' || CAST(OSPC_QTDE AS INTEGER) || ';' || CAST(OSPC_VALOR_VENDA * 100 AS INTEGER) FROM OSS_PECAS WHERE OSPC_OSSP_EMPR_ID = 1 AND OSPC_OSSP_ID = $os"
    confere "pagamento em dinheiro da ordem" "1;7000;1" \
      "SELECT ACER_GENE_ID_TIPO_PGTO || ';' || CAST(ACER_VALOR_DOC * 100 AS INTEGER) || ';' || ACER_SITUACAO FROM ACERTOS WHERE ACER_OSSP_EMPR_ID = 1 AND ACER_OSSP_ID = $os"
    confere "recebimento no caixa $caixa" "70.00" \
      "SELECT CAST(SUM(CAMV_VALOR) AS NUMERIC(15,2)) FROM CAIXA_MOV WHERE CAMV_EMPR_ID = 1 AND CAMV_CAIX_ID = $caixa"
    confere "estoque da peça" "8" "SELECT CAST(KARD_ESTOQUE_ATUAL AS INTEGER) FROM KARDEX WHERE KARD_EMPR_ID = 1 AND KARD_PROD_ID = 12"
  else
    echo "FALHOU: a ordem de serviço não foi gravada ('$os')"; falhou=1
  fi
fi
if [[ -n $caixa ]] && roteiro fechar_caixa; then
  [[ $(sql "SELECT CAIX_ESTADO || ';' || IIF(CAIX_DT_FECHAMENTO IS NULL, 'aberto', 'fechado') FROM CAIXA WHERE CAIX_EMPR_ID = 1 AND CAIX_ID = $caixa") == "0;fechado" ]] ||
    { echo "FALHOU: o caixa $caixa não ficou fechado no banco"; falhou=1; }
  if roteiro movimento_diario; then
    [[ $(sql "SELECT CAIX_CONCILIADO FROM CAIXA WHERE CAIX_EMPR_ID = 1 AND CAIX_ID = $caixa") == 1 ]] ||
      { echo "FALHOU: o movimento diário não conciliou o caixa $caixa"; falhou=1; }
  fi
fi

# The demo's NF-e (model 55, company 1, note 7, its number drawn at the
# send: the first of the series), sent from the nfe module's window to the
# simulator and authorised; its DANFE goes to a PDF file. Checked in the
# database, in the authorised XML as stored (inflated from its container,
# against the installed schema, its signature) and in the PDF.
echo "passo 3: NF-e enviada pela janela do módulo nfe, autorizada, DANFE em PDF"
danfes=$work/danfe
if roteiro emitir_nfe --danfe-pdf "$danfes"; then
  onde="FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = 1 AND NTFI_ID = 7"
  confere "NF-e autorizada" "3;100;1;1" \
    "SELECT NTFI_SITUACAO_NFE || ';' || COALESCE(NTFI_COD_STATUS, 0) || ';' || NTFI_NUMERO_NOTA || ';' || NTFI_SERIE_NOTA $onde"
  protocolo=$(sql "SELECT NTFI_NUM_PROTOCOLO_NFE $onde AND NTFI_NUM_PROTOCOLO_NFE IS NOT NULL" | tr -dc 0-9)
  chave=$(sql "SELECT NTFI_CHAVE_ACESSO_NFE $onde" | tr -dc 0-9)
  if [[ -z $protocolo || ${#chave} -ne 44 || ${chave:20:2} != 55 ]]; then
    echo "FALHOU: NF-e sem protocolo ('$protocolo') ou sem chave de modelo 55 ('$chave')"; falhou=1
  else
    # The stored XML: one zlib stream holding a count and, per entry, its
    # name and data (little-endian 32-bit sizes).
    xml=$work/nfe-autorizada.xml
    sql "SELECT CAST(NTFI_XML AS VARCHAR(32000) CHARACTER SET OCTETS) $onde" | tr -d ' \n' |
      python3 -c '
import struct, sys, zlib
b = zlib.decompress(bytes.fromhex(sys.stdin.read()))
(nome,) = struct.unpack_from("<I", b, 4)
(tamanho,) = struct.unpack_from("<I", b, 8 + nome)
sys.stdout.buffer.write(b[12 + nome:12 + nome + tamanho])' >"$xml" 2>"$work/nfe-xml.erro" || true
    if ! xmllint --noout --schema "$bin/Schemas/procNFe_v4.00.xsd" "$xml" >"$work/nfe-xsd.txt" 2>&1; then
      echo "FALHOU: o XML autorizado da NF-e guardado no banco não passa no esquema procNFe"; tail -5 "$work/nfe-xsd.txt"; cat "$work/nfe-xml.erro"; falhou=1
    else
      for trecho in "<mod>55</mod>" "<chNFe>$chave</chNFe>" "<nProt>$protocolo</nProt>" "<cStat>100</cStat>"; do
        grep -qF "$trecho" "$xml" || { echo "FALHOU: o XML autorizado da NF-e não traz $trecho"; falhou=1; }
      done
      xmlsec1 --verify --insecure --id-attr:Id infNFe "$xml" >"$work/nfe-assinatura.txt" 2>&1 ||
        { echo "FALHOU: a assinatura do XML autorizado da NF-e não confere"; tail -5 "$work/nfe-assinatura.txt"; falhou=1; }
    fi
    # The DANFE printed at the authorisation: key (in groups of four), protocol,
    # number, the item and the total.
    pdf=$danfes/$chave-nfe.pdf
    if [[ ! -s $pdf ]]; then
      echo "FALHOU: o DANFE da NF-e não foi impresso em $pdf"; ls "$danfes" 2>/dev/null; falhou=1
    else
      texto=$(pdftotext -layout "$pdf" - 2>/dev/null | tr -d ' ')
      for trecho in "$chave" "$protocolo" "Nº000.000.001" "ARROZTIPO15KG" "55,80"; do
        grep -qF "$trecho" <<<"$texto" || { echo "FALHOU: o DANFE da NF-e não traz $trecho"; falhou=1; }
      done
    fi
    grep -q "NFeAutorizacao4" "$work/simulador.txt" || { echo "FALHOU: o simulador não registrou o envio da NF-e"; falhou=1; }
  fi
fi

# ---- Step 4: uplinker authorises the demo's pending NFC-e ------------------
echo "passo 4: uplinker envia as NFC-e pendentes ao simulador"
pendentes=$(sql "SELECT NTFI_EMPR_ID || ';' || NTFI_NUMERO_NOTA FROM NOTAS_FISCAIS WHERE NTFI_TIPO_NFE = 1 AND NTFI_SITUACAO_NFE = 2 AND NTFI_XML IS NOT NULL ORDER BY 1")
if [[ -z $pendentes ]]; then
  echo "FALHOU: a demonstração não tem NFC-e pendentes assinadas"; falhou=1
else
  rm -f "$bin/log_nfce_zozerirorad.txt"
  (cd "$work" && exec "$bin/uplinker") >"$work/uplinker.txt" 2>&1 &
  transmissor=$!
  # Its log says when each note went through; the database is read afterwards.
  todas=0
  for _ in $(seq 1 600); do
    todas=1
    for nota in $pendentes; do
      grep -aq "#sucesso_envio:${nota#*;}#" "$bin/log_nfce_zozerirorad.txt" 2>/dev/null || { todas=0; break; }
    done
    [[ $todas -eq 1 ]] && break
    kill -0 "$transmissor" 2>/dev/null || break
    sleep 0.5
  done
  kill -TERM "$transmissor" 2>/dev/null || true
  set +e
  wait "$transmissor"
  codigo=$?
  set -e
  transmissor=""
  [[ $todas -eq 1 ]] || { echo "FALHOU: o registro do uplinker não traz o envio de todas as NFC-e"; tail -20 "$bin/log_nfce_zozerirorad.txt" 2>/dev/null; falhou=1; }
  [[ $codigo -eq 0 ]] || { echo "FALHOU: o uplinker terminou com $codigo"; tail -20 "$work/uplinker.txt"; falhou=1; }
  # The authorised XML as uplinker stored it, written out with its DANFCE.
  autorizadas=$work/nfce-autorizadas
  "$build_dir/demo/varejon_demo" resultado "$bin" "$autorizadas" >"$work/resultado.txt" 2>&1 ||
    { echo "FALHOU: varejon_demo resultado"; cat "$work/resultado.txt"; falhou=1; }
  for nota in $pendentes; do
    empresa=${nota%;*} numero=${nota#*;}
    onde="FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = $empresa AND NTFI_NUMERO_NOTA = $numero AND NTFI_TIPO_NFE = 1"
    situacao=$(sql "SELECT NTFI_SITUACAO_NFE || ';' || COALESCE(NTFI_COD_STATUS, 0) $onde")
    protocolo=$(sql "SELECT NTFI_NUM_PROTOCOLO_NFE $onde AND NTFI_NUM_PROTOCOLO_NFE IS NOT NULL")
    chave=$(sql "SELECT NTFI_CHAVE_ACESSO_NFE $onde" | tr -dc 0-9)
    [[ $situacao == "3;100" && -n $protocolo && ${#chave} -eq 44 ]] ||
      { echo "FALHOU: NFC-e $numero da empresa $empresa não autorizada (situação $situacao, protocolo '$protocolo', chave '$chave')"; falhou=1; continue; }
    xml=$autorizadas/$chave-procNFe.xml
    if [[ ! -s $xml ]] || ! xmllint --noout "$xml" 2>/dev/null; then
      echo "FALHOU: XML autorizado da NFC-e $numero ausente ou malformado ($xml)"; falhou=1; continue
    fi
    for trecho in "<nfeProc" "<chNFe>$chave</chNFe>" "<nProt>$protocolo</nProt>" "<cStat>100</cStat>" "<Signature"; do
      grep -qF "$trecho" "$xml" || { echo "FALHOU: o XML autorizado da NFC-e $numero não traz $trecho"; falhou=1; }
    done
    pdftotext "$autorizadas/$chave-nfe.pdf" - 2>/dev/null | tr -d ' ' | grep -q "$protocolo" ||
      { echo "FALHOU: o DANFCE da NFC-e $numero não traz o protocolo $protocolo"; falhou=1; }
  done
  grep -q "NFeAutorizacao4" "$work/simulador.txt" || { echo "FALHOU: o simulador não registrou o envio"; falhou=1; }
  [[ $falhou -eq 0 ]] && echo "passo 4: $(wc -w <<<"$pendentes") NFC-e autorizadas pelo simulador, protocolo no banco e no XML autorizado"
fi

exit $falhou
