#!/usr/bin/env bash
# A shop's first day with the real programs under a real X server (Xvfb):
# the demo installation is made by uplinker, then frontdesk opens every menu
# entry in turn through its window (its --percorrer-menu switch) and each form
# must show with no error box; a screenshot of each is kept in
# BUILD_DIR/journey-screenshots. Checked in the database with isql-fb: one
# opening per active menu entry, and opening the forms wrote no row.
# Runs on the installed tree (cmake --install) when it holds frontdesk and
# its packages, else on the build tree, and says which.
# Step 1 before that: an aged copy of the demo database (a table, a column
# and a procedure missing, a reference row changed) is brought up to date by
# dbupgrader, which then starts frontdesk (its log says it opened).
# Usage: journey_test.sh SOURCE_DIR BUILD_DIR UPLINKER FRONTDESK DBUPGRADER
set -euo pipefail
if ! command -v xvfb-run >/dev/null; then
  echo "FALHOU: xvfb-run ausente (scripts/install-deps.sh instala o xvfb)"
  exit 1
fi
# The whole journey runs on one X server, which outlives the programs started.
if [[ -z ${JORNADA_XVFB:-} ]]; then
  JORNADA_XVFB=1 exec xvfb-run -a -s "-screen 0 1366x768x24" bash "$0" "$@"
fi
source_dir=$1
build_dir=$2
uplinker=$3
frontdesk=$4
dbupgrader=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=0 HOME=$work
unset QT_QPA_PLATFORM VAREJONDIR

prefix=$work/instalado
bin=""
if cmake --install "$build_dir" --prefix "$prefix" >/dev/null 2>&1 && [[ -x $prefix/bin/frontdesk && -d $prefix/bin/bpl ]]; then
  bin=$prefix/bin
  echo "jornada na árvore instalada: $bin"
else
  echo "AVISO: a instalação ainda não traz frontdesk e bpl/; jornada na árvore de build"
fi

# The demo installation is the programs' folder, as in a shop: varejon.ini,
# the database and the certificate store beside the programs.
if [[ -n $bin ]]; then
  demo=$bin
  "$bin/uplinker" --demo "$demo" --resumo >/dev/null
else
  demo=$work/loja
  "$uplinker" --demo "$demo" --resumo >/dev/null
  cp "$frontdesk" "$demo/"
  ln -s "$build_dir/bpl" "$demo/bpl"
  for d in Schemas Servicos; do ln -s "$(dirname "$frontdesk")/$d" "$demo/$d"; done
fi
programa=$demo/frontdesk
[[ -n $bin ]] || cp "$dbupgrader" "$demo/"

isql() { isql-fb -q -user SYSDBA "$1" <<<"SET LIST ON; $2" | awk 'NF {print $NF}'; }
falhou=0

# ---- Step 1: dbupgrader brings an aged database up to date, then frontdesk.
echo "passo 1: dbupgrader"
atualizacao=$(dirname "$demo")/dbupdate
mkdir -p "$atualizacao"
# The installed update database (schema and reference rows); the build tree has none.
[[ -f $atualizacao/varejon.gdb ]] || cp "$demo/varejon.fdb" "$atualizacao/varejon.gdb"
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
isql-fb -q -user SYSDBA "$demo/varejon.fdb" <<'SQL'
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
# The embedded engine lets one process at a time open the file: checked once frontdesk is gone.
[[ $(isql "$demo/varejon.fdb" "SELECT COUNT(*) AS N FROM RDB\$RELATIONS WHERE RDB\$RELATION_NAME = 'POS';") == 1 ]] || { echo "FALHOU: a tabela POS não voltou"; falhou=1; }
[[ $(isql "$demo/varejon.fdb" "SELECT COUNT(*) AS N FROM RDB\$RELATION_FIELDS WHERE RDB\$RELATION_NAME = 'OSS_TECNICO' AND RDB\$FIELD_NAME = 'OSTC_ATIVO';") == 1 ]] || { echo "FALHOU: a coluna OSTC_ATIVO não voltou"; falhou=1; }
[[ $(isql "$demo/varejon.fdb" "SELECT COUNT(*) AS N FROM RDB\$PROCEDURES WHERE RDB\$PROCEDURE_NAME = 'JORNADA_TOTAL_NOTAS';") == 1 ]] || { echo "FALHOU: o procedimento JORNADA_TOTAL_NOTAS não foi criado"; falhou=1; }
[[ $(isql "$demo/varejon.fdb" "SELECT GENE_DESCR FROM GENERICA WHERE GENE_EMPR_ID = 0 AND GENE_TGEN_ID = 6 AND GENE_ID = 1;") == DINHEIRO ]] || { echo "FALHOU: a linha de referência não foi atualizada"; falhou=1; }
echo "passo 2: frontdesk abre cada entrada do menu"

contagem="SELECT (SELECT COUNT(*) FROM CAIXA) + (SELECT COUNT(*) FROM CAIXA_MOV) + (SELECT COUNT(*) FROM NOTAS_FISCAIS)
  + (SELECT COUNT(*) FROM OS_SIMPLIFICADA) + (SELECT COUNT(*) FROM CONF_SISTEMA) + (SELECT COUNT(*) FROM GENERICA_BLOB)
  + (SELECT COUNT(*) FROM USUARIO) + (SELECT COUNT(*) FROM ETIQUETAS) AS TOTAL FROM RDB\$DATABASE;"
antes=$(isql "$demo/varejon.fdb" "$contagem" 2>/dev/null || true)
entradas=$(isql "$demo/varejon.fdb" "SELECT COUNT(*) AS N FROM MENU WHERE MENU_ATIVO = 1 AND MENU_NOME_BPL IS NOT NULL AND MENU_NOME_BPL <> '';")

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
depois=$(isql "$demo/varejon.fdb" "$contagem" 2>/dev/null || true)
[[ "$antes" == "$depois" ]] || { echo "FALHOU: abrir os formulários gravou no banco ($antes -> $depois)"; falhou=1; }
[[ $falhou -eq 0 ]] && echo "jornada: banco atualizado pelo dbupgrader, $entradas formulários abertos sem caixa de erro; fotografias em $fotos"
echo "passos 3 (NF-e, caixa, ordem de serviço, movimento diário) e 4 (uplinker com o simulador): ainda não feitos"
exit $falhou
