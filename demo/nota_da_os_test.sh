#!/usr/bin/env bash
# A service order invoiced from its window on the demo installation: frontdesk
# (its --roteiro switch, offscreen) opens the till and saves an order with two
# parts paid in cash and closed (the journey's scripts), then "Gerar Nota
# Fiscal Eletrônica..." of the orders' list with "Gerar NF-e": the stand-in
# for the outside invoice generator (bpl/libinvoicegen.so, a test fake the
# demo installation adds) writes the order's NF-e, the nfe package sends it
# to the homologation simulator (127.0.0.1, a port of its own choosing) and
# it is authorised. The rows are read with isql-fb; a second invoicing of the
# order prints the authorised note's DANFE instead of making another.
# Usage: nota_da_os_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
fonte=$1
build=$2
prefixo=$(mktemp -d)
simulador=
encerrar() {
  [ -n "$simulador" ] && kill "$simulador" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$prefixo"
}
trap encerrar EXIT
export ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen HOME=$prefixo/casa XDG_RUNTIME_DIR=$prefixo/casa
unset VAREJONDIR
# One lock folder of the embedded engine for every process of this test.
export FIREBIRD_LOCK=$prefixo/bin/firebird/travas
mkdir -p -m 700 "$HOME"
falhou=0
falha() { echo "FALHOU: $*"; falhou=1; }
bin=$prefixo/bin
banco=$prefixo/dados/varejon.gdb

bash "$fonte/scripts/demo-install.sh" "$build" "$prefixo" > "$prefixo.install.log" 2>&1 ||
  { cat "$prefixo.install.log"; rm -f "$prefixo.install.log"; echo "FALHOU: demo-install.sh"; exit 1; }
rm -f "$prefixo.install.log"
[ -f "$bin/bpl/libinvoicegen.so" ] || { echo "FALHOU: a instalação de demonstração não traz o gerador de notas"; exit 1; }
export FIREBIRD=$(cd "$bin/firebird" && pwd -P)
sql() {
  printf 'SET HEADING OFF;\n%s;\n' "$1" | isql-fb -q -user SYSDBA "$banco" 2>&1 | sed -e 's/^ *//' -e 's/ *$//' -e '/^$/d'
}
confere() {  # confere WHAT EXPECTED SQL
  local obtido
  obtido=$(sql "$3")
  [ "$obtido" = "$2" ] || falha "$1: esperado '$2', no banco '$obtido'"
}

"$build/demo/simulador_sefaz" --servicos "$bin/FiscalNFeServicos.ini" --pronto "$prefixo/pronto" \
  > "$prefixo/simulador.log" 2>&1 &
simulador=$!
# Waits are bounded by the programs ending or ten minutes, never by a busy machine's pace.
for _ in $(seq 1 6000); do
  [ -s "$prefixo/pronto" ] && break
  kill -0 "$simulador" 2>/dev/null || break
  sleep 0.1
done
[ -s "$prefixo/pronto" ] || { cat "$prefixo/simulador.log"; echo "FALHOU: o simulador não ficou pronto"; exit 1; }

roteiro() {  # roteiro FILE NAME [ARGS...]: true when every step passed
  local arquivo=$1 nome=$2
  shift 2
  (cd "$prefixo" && VAREJONDIR=$bin timeout 600 "$bin/frontdesk" --roteiro "$arquivo" --fotos "$prefixo/fotos" "$@") \
    > "$prefixo/$nome.out" 2>&1 && return 0
  grep -v "This plugin does not" "$prefixo/$nome.out" | tail -15
  falha "frontdesk --roteiro $nome"
  return 1
}

# ---- The order: two of part 12 (35,00 each), paid 70,00 in cash, closed ----
roteiro "$fonte/journey/abrir_caixa.roteiro" abrir_caixa && roteiro "$fonte/journey/ordem_servico.roteiro" ordem_servico ||
  exit 1
os=$(sql "SELECT OSSP_ID FROM OS_SIMPLIFICADA WHERE OSSP_EMPR_ID = 1 AND OSSP_CLIE_ID = 2 AND OSSP_STATUS = 2")
numero=$(sql "SELECT TRIM(OSSP_NUMERO) FROM OS_SIMPLIFICADA WHERE OSSP_EMPR_ID = 1 AND OSSP_ID = ${os:-0}")
[[ $os =~ ^[0-9]+$ && -n $numero ]] || { echo "FALHOU: a ordem encerrada não foi gravada ('$os')"; exit 1; }

# ---- Invoiced from the orders' list ----------------------------------------
# The hand-off (the generator's and the nfe package's windows, under the
# AGUARDE box) is over when the list takes the next step.
lista="menu \"Ordens de Serviço\"
espera janela fOs_Simplificada 30
clica btnFlat
clica Limpar
celula grdBasico \"$numero\" \"Nr. O.S\"
clica Ferramentas
clica \"Gerar Nota Fiscal Eletrônica...\"
"
printf '%s' "$lista
espera janela FEmissao_NotaFiscal
espera texto \"Nota Fiscal [NÃO Gerada]\"
clica \"Gerar NF-e\"
espera fechada FEmissao_NotaFiscal
celula grdBasico \"$numero\" \"Nr. O.S\" 300
clica Sair
espera fechada fOs_Simplificada
" > "$prefixo/faturar.roteiro"
if roteiro "$prefixo/faturar.roteiro" faturar --danfe-pdf "$prefixo/danfe-envio"; then
  onde="FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = 1 AND NTFI_PEDIDO = $os AND NTFI_PEDIDO_EMPRESA = 1 AND NTFI_ORIGEM_NOTA = 1"
  confere "nota da ordem autorizada" "1;3;100;0;1;1;7000;77888999000155;SP;5102" \
    "SELECT COUNT(*) || ';' || MAX(NTFI_SITUACAO_NFE) || ';' || MAX(NTFI_COD_STATUS) || ';' || MAX(NTFI_TIPO_NFE) || ';'
       || MAX(NTFI_SERIE_NOTA) || ';' || MAX(NTFI_NUMERO_NOTA) || ';' || CAST(MAX(NTFI_VALOR_NOTA) * 100 AS INTEGER) || ';'
       || MAX(NTFI_DEST_CNPJ) || ';' || MAX(NTFI_DEST_UF) || ';' || MAX(NTFI_CFOP) $onde"
  confere "item da nota: a peça da ordem" "12;CABO DE FORCA DA BALANCA;2;3500;7000;5102" \
    "SELECT TRIM(NTIT_PROD_CODIGO) || ';' || TRIM(NTIT_PROD_DESCRICAO) || ';' || CAST(NTIT_QTDE AS INTEGER) || ';'
       || CAST(NTIT_VALOR_UNITARIO * 100 AS INTEGER) || ';' || CAST(NTIT_VALOR_TOTAL * 100 AS INTEGER) || ';'
       || NTIT_PROD_CFOP FROM NOTAS_FISCAIS_ITENS WHERE NTIT_NTFI_EMPR_ID = 1
       AND NTIT_NTFI_ID = (SELECT NTFI_ID $onde)"
  confere "parcelas: a ordem foi paga em dinheiro" "0" \
    "SELECT COUNT(*) FROM NOTAS_FISCAIS_ACERTOS WHERE NFAC_NTFI_EMPR_ID = 1 AND NFAC_NTFI_ID = (SELECT NTFI_ID $onde)"
  chave=$(sql "SELECT NTFI_CHAVE_ACESSO_NFE $onde" | tr -dc 0-9)
  protocolo=$(sql "SELECT NTFI_NUM_PROTOCOLO_NFE $onde AND NTFI_NUM_PROTOCOLO_NFE IS NOT NULL" | tr -dc 0-9)
  [[ ${#chave} -eq 44 && ${chave:20:2} == 55 && -n $protocolo ]] ||
    falha "a nota da ordem sem chave de modelo 55 ('$chave') ou sem protocolo ('$protocolo')"
  grep -q "NFeAutorizacao4" "$prefixo/simulador.log" || falha "o simulador não registrou o envio da nota"

  # ---- Invoiced again: the window sees the note authorised and prints it ----
  printf '%s' "$lista
celula grdBasico \"$numero\" \"Nr. O.S\" 300
clica Sair
espera fechada fOs_Simplificada
" > "$prefixo/reimprimir.roteiro"
  if roteiro "$prefixo/reimprimir.roteiro" reimprimir --danfe-pdf "$prefixo/danfe-reimpressao"; then
    [ -s "$prefixo/danfe-reimpressao/$chave-nfe.pdf" ] || falha "a segunda emissão não imprimiu o DANFE da nota autorizada"
    confere "a segunda emissão não fez outra nota" "1;3;$protocolo" \
      "SELECT COUNT(*) || ';' || MAX(NTFI_SITUACAO_NFE) || ';' || MAX(NTFI_NUM_PROTOCOLO_NFE) $onde"
  fi
fi
[ $falhou = 0 ] && echo "nota da O.S. $numero autorizada pelo simulador (chave $chave) e reimpressa pela janela"
exit $falhou
