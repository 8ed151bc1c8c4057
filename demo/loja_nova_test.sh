#!/usr/bin/env bash
# A shop's road from `cmake --install` to its own database: the installation
# in a fresh prefix, scripts/nova-loja.sh making the shop's empty database
# (no demo data; company 1, the menu and the administrator; cost centre 0 and
# the till's accounts; the folder and the file this user's alone) and
# pointing varejon.ini at it, a second run refused unless asked to replace; then the installed programs on it: dbupgrader
# finds nothing to change and hands over to frontdesk, frontdesk opens and
# closes the till through its windows and stores the settings' first OK,
# uplinker prints its account.
# Usage: loja_nova_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
fonte=$1
build=$2
prefixo=$(mktemp -d)
trap 'rm -rf "$prefixo"' EXIT
export ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen HOME=$prefixo/casa XDG_RUNTIME_DIR=$prefixo/casa
mkdir -p -m 700 "$prefixo/casa"
unset VAREJONDIR
export FIREBIRD=$prefixo/bin/firebird FIREBIRD_LOCK=$prefixo/bin/firebird/travas
falhou=0
falha() { echo "FALHOU: $*"; falhou=1; }
sql() {  # sql BANCO "SELECT ..."  -> the rows, one per line, blanks trimmed
  printf 'SET HEADING OFF;\n%s;\n' "$2" | isql-fb -q -user SYSDBA "$1" 2>&1 | sed -e 's/^ *//' -e 's/ *$//' -e '/^$/d'
}

cmake --install "$build" --prefix "$prefixo" >/dev/null || { echo "FALHOU: cmake --install"; exit 1; }
bin=$prefixo/bin

grupo=$(id -gn)
dados=$prefixo/loja/dados
banco=$dados/varejon.gdb

# ---- What nova-loja.sh refuses, before it changes anything -------------------------
mkdir -p "$prefixo/srv"
echo "de outro sistema" > "$prefixo/srv/dele.txt"
chmod 755 "$prefixo/srv"
recusa() {  # recusa CASO PALAVRAS PASTA RAZAO CNPJ: refused with PALAVRAS, nothing made or changed
  local caso=$1 palavras=$2 pasta=$3 razao=$4 cnpj=$5 antes_bin antes_srv
  antes_bin=$(stat -c '%a %g' "$bin")
  antes_srv=$(stat -c '%a %g' "$prefixo/srv")
  if VAREJON_GRUPO=$grupo bash "$fonte/scripts/nova-loja.sh" "$prefixo" "$pasta" "$razao" "$cnpj" SP > "$prefixo/recusa.txt" 2>&1; then
    falha "$caso: nova-loja.sh não recusou"
  fi
  grep -qF "$palavras" "$prefixo/recusa.txt" || falha "$caso: não disse \"$palavras\": $(cat "$prefixo/recusa.txt")"
  [ "$(stat -c '%a %g' "$bin")" = "$antes_bin" ] || falha "$caso: bin/ mudou para $(stat -c '%a %g' "$bin")"
  [ "$(stat -c '%a %g' "$prefixo/srv")" = "$antes_srv" ] || falha "$caso: srv/ mudou para $(stat -c '%a %g' "$prefixo/srv")"
  [ ! -e "$dados" ] || falha "$caso: a pasta do banco foi feita"
}
recusa "pasta existente com arquivos" "já existe e não está vazia" "$prefixo/srv" "Padaria" 11222333000181
recusa "a pasta bin/ da instalação" "é uma pasta da instalação" "$bin" "Padaria" 11222333000181
recusa "uma pasta dentro de bin/" "é uma pasta da instalação" "$bin/dados" "Padaria" 11222333000181
recusa "um caractere fora do WIN1252" "tem o caractere \"★\"" "$dados" "Padaria ★ Estrela" 11222333000181
recusa "CNPJ alfanumérico" "só aceitam o CNPJ numérico de 14 dígitos" "$dados" "Padaria" 12ABC34501DE35
[ ! -e "$bin/dados" ] || falha "nova-loja.sh fez uma pasta dentro de bin/"

# An earlier varejon.ini naming a database: refused, naming it, until asked to replace it.
printf '[DBConfig]\r\nDataBase=servidor:/velho/varejon.gdb\r\n' > "$bin/varejon.ini"
if bash "$fonte/scripts/nova-loja.sh" "$prefixo" "$dados" "Padaria" 11222333000181 SP > "$prefixo/recusa.txt" 2>&1; then
  falha "nova-loja.sh trocou o banco que a instalação nomeia sem --substituir"
fi
grep -qF "já aponta para o banco servidor:/velho/varejon.gdb" "$prefixo/recusa.txt" ||
  falha "a recusa não nomeia o banco da instalação: $(cat "$prefixo/recusa.txt")"
[ ! -e "$dados" ] || falha "recusado, fez a pasta do banco"
# Its other sections and keys stay, the old database's keys go.
printf '[DBConfig]\r\nDataBase=servidor:/velho/varejon.gdb\r\nUser_Name=VELHO\r\nPassword=segredo\r\nDbUpdate=/velho/dbupdate.gdb\r\nServerCharSet=WIN1252\r\n\r\n[Instalacao]\r\nPastaExecucao=/srv/varejon/execucao\r\n\r\n[NFe]\r\nRaizesConfiaveis=/etc/ssl/sefaz\r\n' \
  > "$bin/varejon.ini"
VAREJON_GRUPO=$grupo bash "$fonte/scripts/nova-loja.sh" --substituir "$prefixo" "$dados" "Pão D'Ouro São João Ltda" 11222333000181 sp \
  > "$prefixo/nova-loja.txt" 2>&1 || { cat "$prefixo/nova-loja.txt"; echo "FALHOU: nova-loja.sh"; exit 1; }
[ -f "$banco" ] || { echo "FALHOU: $banco não foi feito"; exit 1; }
[ "$(stat -c '%a %U' "$dados")" = "700 $(id -un)" ] || falha "a pasta do banco é $(stat -c '%a %U' "$dados"), não 700 $(id -un)"
[ "$(stat -c '%a %U' "$banco")" = "600 $(id -un)" ] || falha "o banco é $(stat -c '%a %U' "$banco"), não 600 $(id -un)"
ini=$(tr -d '\r' < "$bin/varejon.ini")
grep -qx "DataBase=$banco" <<<"$ini" || falha "varejon.ini não aponta para $banco: $ini"
for fica in "PastaExecucao=/srv/varejon/execucao" "RaizesConfiaveis=/etc/ssl/sefaz" "ServerCharSet=WIN1252" "User_Name=SYSDBA"; do
  grep -qx "$fica" <<<"$ini" || falha "varejon.ini perdeu \"$fica\": $ini"
done
for sai in "servidor:" "VELHO" "segredo" "DbUpdate"; do
  grep -q "$sai" <<<"$ini" && falha "varejon.ini guardou \"$sai\" do banco anterior: $ini"
done
# The programs below use the folder beside bin/, as without the earlier file.
sed -i 's/\r$//; /^PastaExecucao=/d; s/$/\r/' "$bin/varejon.ini"
# Made again over an existing database, even when asked to replace: refused, nothing touched.
antes=$(stat -c %Y "$banco")
if VAREJON_GRUPO=$grupo bash "$fonte/scripts/nova-loja.sh" --substituir "$prefixo" "$dados" "Outra" 11222333000181 SP >/dev/null 2>&1; then
  falha "nova-loja.sh refez um banco que já existia"
fi
[ "$(stat -c %Y "$banco")" = "$antes" ] || falha "o banco existente foi mexido"

# ---- What the shop's database holds ------------------------------------------
# The name stored in the shops' single-byte text.
[ "$(sql "$banco" "SELECT EMPR_ID || ';' || TRIM(EMPR_RAZAO_SOCIAL) || ';' || EMPR_CNPJ || ';' || EMPR_UF FROM EMPRESA" |
     iconv -f WINDOWS-1252 -t UTF-8)" = "1;Pão D'Ouro São João Ltda;11222333000181;SP" ] || falha "empresa 1: $(sql "$banco" "SELECT * FROM EMPRESA")"
for tabela in CLIENTES PRODUTOS NOTAS_FISCAIS PEDIDO_FAT CAIXA CAIXA_MOV LIVRO_CAIXA CONF_NFE ETIQUETAS OS_SIMPLIFICADA; do
  [ "$(sql "$banco" "SELECT COUNT(*) FROM $tabela")" = 0 ] || falha "o banco da loja traz linhas de $tabela"
done
[ "$(sql "$banco" "SELECT CECU_ID || ';' || CECU_ATIVO FROM CENTRO_CUSTO WHERE CECU_EMPR_ID = 1")" = "0;1" ] ||
  falha "centro de custo 0 ativo ausente"
contas=$(sql "$banco" "SELECT TRIM(PLCT_CODIGO) FROM PLANO_CONTAS WHERE PLCT_EMPR_ID = 1 AND PLCT_CECU_ID = 0
                       AND PLCT_CECU_EMPR_ID = 1 ORDER BY 1" | paste -sd,)
[ "$contas" = "10000,10002,10006,10009,10018,10020" ] || falha "contas do centro de custo 0: $contas"
[ "$(sql "$banco" "SELECT COUNT(*) FROM USUARIO WHERE USER_ID = 1 AND USER_LOGIN = 'ADMIN' AND USER_ATIVO = 1")" = 1 ] ||
  falha "administrador ausente"
[ "$(sql "$banco" "SELECT COUNT(*) FROM MENU M WHERE NOT EXISTS (SELECT 1 FROM USUARIO_M U WHERE U.USRM_USER_ID = 1
                   AND U.USRM_EMPR_ID = 1 AND U.USRM_MENU_ID = M.MENU_ID)")" = 0 ] || falha "o administrador não tem todo o menu"
[ "$(sql "$banco" "SELECT COUNT(*) FROM MENU")" -gt 20 ] || falha "menu dos pacotes ausente"
[ "$(sql "$banco" "SELECT COUNT(*) FROM GENERICA WHERE GENE_EMPR_ID = 0 AND GENE_TGEN_ID = 6")" -gt 0 ] ||
  falha "linhas de referência ausentes"
# The installation's access row of the dashboard and the maker's server, as
# its readers select it, both sections there and nothing set: the settings
# editor's saves rewrite this row and cannot create it.
acesso=$(sql "$banco" "SELECT CAST(GEBL_BLOB1 AS VARCHAR(5000)) FROM GENERICA_BLOB WHERE GEBL_GENE_TGEN_ID = 40
                       AND GEBL_GENE_EMPR_ID = 0 AND GEBL_GENE_ID = 1" | tr -d '\r' | sed '/^$/d' | paste -sd'|')
[ "$acesso" = "[SERVER-RESTCONFIG]|TOKEN=|SERVER=|TIMEOUT=0|[SERVER-RESTCONFIG-VAREJON]|TOKEN=|SERVER=|TIMEOUT=0" ] ||
  falha "acesso da instalação (GENERICA_BLOB tipo 40): \"$acesso\""
# The PIX settings the settings editor reads at every opening, no PSP chosen.
pix=$(sql "$banco" "SELECT CAST(GEBL_BLOB1 AS VARCHAR(5000)) FROM GENERICA_BLOB WHERE GEBL_GENE_TGEN_ID = 43
                    AND GEBL_GENE_EMPR_ID = 0 AND GEBL_GENE_ID = 0" | tr -d '\r\n' | base64 -d 2>/dev/null | tr -d '\r' | paste -sd'|')
[ "$pix" = "[Autenticar]|Manual=0||[PIX]|PSP=0|Ambiente=0|TimeOut=90000" ] ||
  falha "configurações de PIX da instalação (GENERICA_BLOB tipo 43): \"$pix\""
# The accounts' script adds only what is missing: run again, it changes nothing.
isql-fb -q -user SYSDBA -i "$fonte/db/contas_caixa.sql" "$banco" >/dev/null 2>&1 || falha "contas_caixa.sql de novo falhou"
[ "$(sql "$banco" "SELECT COUNT(*) FROM PLANO_CONTAS")" = 6 ] || falha "contas_caixa.sql de novo duplicou contas"
# A missing code whose id another account took still gets in, with a free id.
isql-fb -q -user SYSDBA "$banco" >/dev/null 2>&1 <<SQL
DELETE FROM PLANO_CONTAS WHERE PLCT_CODIGO = '10006';
INSERT INTO PLANO_CONTAS (PLCT_ID, PLCT_EMPR_ID, PLCT_CECU_ID, PLCT_CECU_EMPR_ID, PLCT_CODIGO, PLCT_DESCRICAO, PLCT_TIPO)
VALUES (10006, 1, 0, 1, '77777', 'CONTA DA LOJA', 'C');
COMMIT;
SQL
isql-fb -q -user SYSDBA -i "$fonte/db/contas_caixa.sql" "$banco" >/dev/null 2>&1 || falha "contas_caixa.sql com o id 10006 tomado falhou"
[ "$(sql "$banco" "SELECT COUNT(*) FROM PLANO_CONTAS WHERE PLCT_EMPR_ID = 1 AND PLCT_CECU_ID = 0 AND PLCT_CODIGO = '10006' AND PLCT_ID <> 10006")" = 1 ] ||
  falha "contas_caixa.sql não acrescentou a conta 10006 com o id 10006 tomado"
[ "$(sql "$banco" "SELECT TRIM(PLCT_CODIGO) FROM PLANO_CONTAS WHERE PLCT_ID = 10006")" = 77777 ] || falha "a conta da loja com o id 10006 mudou"

# ---- The installed programs on it ----------------------------------------------
# dbupgrader: nothing to change, hands over to frontdesk (a stand-in leaves a marker).
mv "$bin/frontdesk" "$bin/frontdesk.real"
printf '#!/bin/sh\ntouch "%s/frontdesk.iniciado"\n' "$prefixo" > "$bin/frontdesk"
chmod +x "$bin/frontdesk"
sed -i 's/\r$//; /^Atualizar=/d; s/$/\r/' "$bin/varejon.ini"
printf 'Atualizar=1\r\n' >> "$bin/varejon.ini"
(cd / && timeout 600 "$bin/dbupgrader") >/dev/null 2>&1 || falha "dbupgrader terminou com $?: $(tail -5 "$bin/dbupgrader.log")"
grep -q '#SUCESSO#' "$bin/dbupgrader.log" 2>/dev/null || falha "dbupgrader: o registro não diz #SUCESSO#"
[ -f "$prefixo/frontdesk.iniciado" ] || falha "dbupgrader não iniciou o frontdesk"
mv -f "$bin/frontdesk.real" "$bin/frontdesk"

# frontdesk: the till opened and closed through its windows.
(cd / && timeout 600 "$bin/frontdesk" --roteiro "$fonte/demo/caixa_abre_fecha.roteiro" --fotos "$prefixo/fotos") > "$prefixo/caixa.out" 2>&1 ||
  { grep -v "^passo" "$prefixo/caixa.out" | tail -8; falha "frontdesk --roteiro: o caixa não abriu e fechou no banco da loja"; }
[ "$(sql "$banco" "SELECT COUNT(*) FROM CAIXA WHERE CAIX_EMPR_ID = 1 AND CAIX_ESTADO = 0")" = 1 ] ||
  falha "o caixa da loja não ficou fechado no banco"

# The settings' first OK through their window: the new shop's NF-e row is
# stored on layout 4.00 (CNFE_VERSAO_PROTOCOLO 1) and the company's state.
[ "$(sql "$banco" "SELECT COUNT(*) FROM CONF_NFE")" = 0 ] || falha "a loja nova já tinha configurações de NF-e"
(cd / && timeout 600 "$bin/frontdesk" --roteiro "$fonte/demo/configuracoes_primeiro_ok.roteiro" --fotos "$prefixo/fotos") \
  > "$prefixo/configuracoes.out" 2>&1 ||
  { grep -v "^passo" "$prefixo/configuracoes.out" | tail -8; falha "frontdesk --roteiro: o primeiro OK das configurações não gravou"; }
[ "$(sql "$banco" "SELECT CNFE_EMPR_ID || ';' || COALESCE(CNFE_VERSAO_PROTOCOLO, -1) || ';' || COALESCE(TRIM(CNFE_UF_WS), '-') FROM CONF_NFE")" = "1;1;SP" ] ||
  falha "o primeiro OK deixou a NF-e da loja em: $(sql "$banco" "SELECT CNFE_EMPR_ID, CNFE_VERSAO_PROTOCOLO, CNFE_UF_WS FROM CONF_NFE")"

# uplinker: its account of the shop's database, without a window.
(cd / && timeout 300 "$bin/uplinker" --resumo) > "$prefixo/resumo.txt" 2>&1 ||
  { cat "$prefixo/resumo.txt"; falha "uplinker --resumo no banco da loja"; }
grep -q "$banco" "$prefixo/resumo.txt" || falha "uplinker --resumo não nomeia $banco: $(head -3 "$prefixo/resumo.txt")"

exit $falhou
