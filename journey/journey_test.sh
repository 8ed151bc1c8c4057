#!/usr/bin/env bash
# A shop's first day with the real programs under a real X server (Xvfb):
# the demo installation is made by uplinker, then frontdesk opens every menu
# entry in turn through its window (its --percorrer-menu switch) and each form
# must show with no error box; a screenshot of each is kept in
# BUILD_DIR/journey-screenshots. Checked in the database with isql-fb: one
# opening per active menu entry, and opening the forms wrote no row.
# Runs on the installed tree (cmake --install) when it holds frontdesk and
# its packages, else on the build tree, and says which.
# Usage: journey_test.sh SOURCE_DIR BUILD_DIR UPLINKER FRONTDESK
set -euo pipefail
source_dir=$1
build_dir=$2
uplinker=$3
frontdesk=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=0 HOME=$work
unset QT_QPA_PLATFORM

if ! command -v xvfb-run >/dev/null; then
  echo "FALHOU: xvfb-run ausente (scripts/install-deps.sh instala o xvfb)"
  exit 1
fi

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

isql() { isql-fb -q -user SYSDBA "$demo/varejon.fdb" <<<"SET LIST ON; $1" | awk 'NF {print $NF}'; }
contagem="SELECT (SELECT COUNT(*) FROM CAIXA) + (SELECT COUNT(*) FROM CAIXA_MOV) + (SELECT COUNT(*) FROM NOTAS_FISCAIS)
  + (SELECT COUNT(*) FROM OS_SIMPLIFICADA) + (SELECT COUNT(*) FROM CONF_SISTEMA) + (SELECT COUNT(*) FROM GENERICA_BLOB)
  + (SELECT COUNT(*) FROM USUARIO) + (SELECT COUNT(*) FROM ETIQUETAS) AS TOTAL FROM RDB\$DATABASE;"
antes=$(isql "$contagem" 2>/dev/null || true)
entradas=$(isql "SELECT COUNT(*) AS N FROM MENU WHERE MENU_ATIVO = 1 AND MENU_NOME_BPL IS NOT NULL AND MENU_NOME_BPL <> '';")

fotos=$build_dir/journey-screenshots
rm -rf "$fotos"
falhou=0
set +e
VAREJONDIR=$demo xvfb-run -a -s "-screen 0 1366x768x24" "$programa" --percorrer-menu --fotos "$fotos" >"$work/saida.txt" 2>"$work/erro.txt"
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
depois=$(isql "$contagem" 2>/dev/null || true)
[[ "$antes" == "$depois" ]] || { echo "FALHOU: abrir os formulários gravou no banco ($antes -> $depois)"; falhou=1; }
[[ $falhou -eq 0 ]] && echo "jornada: $entradas formulários abertos sem caixa de erro; fotografias em $fotos"
exit $falhou
