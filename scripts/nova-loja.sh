#!/usr/bin/env bash
# Makes a shop's own, empty database for an installation made with
# `cmake --install BUILD --prefix PREFIX`, and points the installation at it.
#
# Usage: scripts/nova-loja.sh PREFIX PASTA_DO_BANCO "RAZÃO SOCIAL" CNPJ UF
#   PREFIX          the installation (PREFIX/bin with the programs and firebird/)
#   PASTA_DO_BANCO  the database folder (made when missing); the database is
#                   PASTA_DO_BANCO/varejon.gdb, which must not exist yet
#   RAZÃO SOCIAL, CNPJ (14 digits), UF (two letters): company 1
#
# The database holds db/schema.sql and db/reference_data.sql, company 1 with
# its settings rows, the menu of the packages and the user groups a shop
# starts with (the demo's first day has them), the administrator (login
# ADMIN, password varejon: change it in Usuários e Permissões), and the cash
# ledgers' accounts of db/contas_caixa.sql (cost centre 0 and the till's
# accounts, for every company) — none of the demo's customers, goods, notes
# or settings. The database folder goes to the programs' shared group
# (VAREJON_GRUPO, "varejon" by default) with mode 2770 (set-group-ID) when
# that group exists, so that every user of the group can work on it.
# PREFIX/bin/varejon.ini is written naming the database (an earlier one is
# kept as varejon.ini.anterior).
set -euo pipefail
falha() {  # falha CODE TEXT: says why on standard error and ends, nothing changed
  echo "nova-loja.sh: $2" >&2
  exit "$1"
}
if [ $# -ne 5 ]; then
  echo "uso: $0 PREFIXO PASTA_DO_BANCO \"RAZÃO SOCIAL\" CNPJ UF" >&2
  exit 2
fi
raiz=$(cd "$(dirname "$0")/.." && pwd)
prefixo=$(cd "$1" && pwd -P)
bin=$prefixo/bin
razao=$3
cnpj=$4
uf=$(tr '[:lower:]' '[:upper:]' <<<"$5")

# ---- Every input checked before anything changes ------------------------------
if [ ! -x "$bin/dbupgrader" ] || [ ! -d "$bin/firebird" ]; then
  falha 2 "$bin não é uma instalação (faça antes: cmake --install BUILD --prefix $prefixo)"
fi
if [[ $cnpj =~ ^[0-9A-Za-z]{12}[0-9]{2}$ ]] && ! [[ $cnpj =~ ^[0-9]{14}$ ]]; then
  falha 2 "o CNPJ $cnpj é alfanumérico: as notas fiscais desta versão só aceitam o CNPJ numérico de 14 dígitos (o leiaute e a chave de acesso das notas levam 14 dígitos); use o CNPJ numérico da empresa"
fi
if ! [[ $cnpj =~ ^[0-9]{14}$ ]]; then
  falha 2 "o CNPJ deve ter 14 dígitos, sem pontos nem barras: $cnpj"
fi
if ! [[ $uf =~ ^[A-Z]{2}$ ]]; then
  falha 2 "a UF deve ter duas letras: $5"
fi
if [ -z "$razao" ] || [[ $razao == *"'"* ]]; then
  falha 2 "a razão social não pode ser vazia nem ter apóstrofo: $razao"
fi
# The shops' text is single-byte (WIN1252): say which character it cannot hold.
if ! iconv -f UTF-8 -t WINDOWS-1252 <<<"$razao" >/dev/null 2>&1; then
  ruim=$(LC_ALL=C.UTF-8 bash -c 'for ((i = 0; i < ${#1}; i++)); do
      c=${1:i:1}; iconv -f UTF-8 -t WINDOWS-1252 <<<"$c" >/dev/null 2>&1 || { printf "%s" "$c"; exit; }; done' _ "$razao")
  falha 2 "a razão social tem o caractere \"$ruim\", que o banco da loja (texto WIN1252) não guarda: troque-o e rode de novo"
fi

# The database folder: a new one, or an empty one, never one of the installation's.
alvo=$2
existente=$alvo
while [ ! -e "$existente" ]; do existente=$(dirname "$existente"); done
[ -d "$existente" ] || falha 2 "$existente não é uma pasta"
real=$(cd "$existente" && pwd -P)
if [ "$existente" != "$alvo" ]; then real=$real/${alvo#"$existente"/}; fi
real=${real%/}
case "$real" in
  "$prefixo" | "$bin" | "$bin"/* | "$prefixo/dbupdate" | "$prefixo/dbupdate"/* | "$prefixo/execucao" | "$prefixo/execucao"/*)
    falha 2 "$alvo é uma pasta da instalação $prefixo; o banco da loja fica numa pasta só dele (por exemplo /srv/varejon/dados)" ;;
esac
fez_pasta=1
if [ -e "$alvo" ]; then
  fez_pasta=0
  [ -z "$(ls -A "$alvo")" ] || falha 2 "$alvo já existe e não está vazia; dê uma pasta nova (que o script cria) ou vazia"
fi
banco=$real/varejon.gdb
[ ! -e "$banco" ] || falha 1 "$banco já existe; nada foi feito"
if ! [ -w "$bin" ] || { [ -f "$bin/varejon.ini" ] && ! [ -w "$bin/varejon.ini" ]; }; then
  falha 2 "$bin/varejon.ini não pode ser gravado por este usuário (rode como quem instalou, por exemplo com sudo)"
fi
grupo=${VAREJON_GRUPO:-varejon}

trabalho=$(mktemp -d)
trap 'rm -rf "$trabalho"' EXIT
# The menu of the packages and the user groups: the demo's first day holds
# them between these two headings, and they are no demo data.
sed -n '/^\/\* ---- Menu:/,/^\/\* ---- The administrator/{/^\/\* ---- The administrator/!p}' \
  "$raiz/db/demo_first_day.sql" > "$trabalho/menu.sql"
if ! grep -q "INSERT INTO MENU " "$trabalho/menu.sql" || ! grep -q "524, 1, 'Administradores'" "$trabalho/menu.sql"; then
  falha 1 "o menu e os grupos de usuários não foram achados em db/demo_first_day.sql"
fi

# ---- The folder: only one the script made is given to the group -----------------
mkdir -p "$alvo"
pasta=$(cd "$alvo" && pwd -P)
if [ $fez_pasta = 1 ]; then
  # Of the group, set-group-ID, as db/criar_banco.sh makes a new one.
  if getent group "$grupo" >/dev/null; then
    chgrp "$grupo" "$pasta" && chmod 2770 "$pasta"
  else
    echo "nova-loja.sh: o grupo $grupo não existe; $pasta fica só para o seu dono (veja no README os usuários de um grupo)" >&2
  fi
elif ! [ -g "$pasta" ] || [ "$(stat -c %G "$pasta")" != "$grupo" ]; then
  echo "nova-loja.sh: $pasta já existia e foi deixada como estava ($(stat -c '%A %G' "$pasta")); para vários usuários:" \
    "chgrp $grupo $pasta && chmod 2770 $pasta" >&2
fi

# isql-fb in the installed programs' engine mode and lock folder.
export FIREBIRD=$(cd "$bin/firebird" && pwd -P)
export FIREBIRD_LOCK=$FIREBIRD/travas

# Company 1 and its settings rows (the name in the shops' single-byte text).
iconv -f UTF-8 -t WINDOWS-1252 > "$trabalho/empresa.sql" <<SQL
SET SQL DIALECT 1;
INSERT INTO EMPRESA (EMPR_ID, EMPR_NOME_FANTASIA, EMPR_RAZAO_SOCIAL, EMPR_CNPJ, EMPR_UF, EMPR_DTA_CADASTRO, EMPR_USER_ID)
VALUES (1, '${razao:0:60}', '${razao:0:60}', '$cnpj', '$uf', CURRENT_TIMESTAMP, 1);
INSERT INTO CONF_SISTEMA (CSIS_ID, CSIS_EMPR_ID, CSIS_FLG_INTEGRACAO) VALUES (1, 0, 0);
INSERT INTO CONF_SISTEMA (CSIS_ID, CSIS_EMPR_ID, CSIS_FLG_INTEGRACAO) VALUES (1, 1, 0);
SQL
entradas=$(grep -c "^INSERT INTO MENU " "$trabalho/menu.sql")
# The administrator (USER_SENHA: the host's stored form of VAREJON), with
# every entry of the menu in company 1.
cat > "$trabalho/administrador.sql" <<SQL
SET SQL DIALECT 1;
INSERT INTO USUARIO (USER_ID, USER_NOME_COMPLETO, USER_LOGIN, USER_SENHA, USER_ATIVO, USER_NUNCA_EXPIRA,
  USER_DTA_SENHA, USER_DTA_CADASTRO, USER_USER_ID, USER_GENE_EMPR_ID_GRUPO, USER_GENE_TGEN_ID_GRUPO, USER_GENE_ID_GRUPO)
VALUES (1, 'ADMINISTRADOR', 'ADMIN', x'45ECBB56F066C3', 1, 0, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, 1, 0, 524, 1);
INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (1, 1, 1);
INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID)
SELECT ROW_NUMBER() OVER (ORDER BY MENU_ID), 1, 1, MENU_ID FROM MENU;
CREATE SEQUENCE GEN_USUARIO_0;
ALTER SEQUENCE GEN_USUARIO_0 RESTART WITH 1;
CREATE SEQUENCE GEN_USUARIO_EMPR_0;
ALTER SEQUENCE GEN_USUARIO_EMPR_0 RESTART WITH 1;
CREATE SEQUENCE GEN_USUARIO_M_1;
ALTER SEQUENCE GEN_USUARIO_M_1 RESTART WITH $entradas;
SQL

bash "$raiz/db/criar_banco.sh" "$banco" "$raiz/db/schema.sql" "$raiz/db/reference_data.sql" \
  "$trabalho/empresa.sql" "$trabalho/menu.sql" "$trabalho/administrador.sql" "$raiz/db/contas_caixa.sql"

# varejon.ini: only the keys that name and open the database are written
# anew in [DBConfig] (none of the old database's left behind); every other
# section and key stays, the run-time folder and the fiscal settings among them.
ini=$bin/varejon.ini
if [ -f "$ini" ]; then
  cp -p "$ini" "$ini.anterior"
  awk -v banco="$banco" '
    function chave(linha) { sub(/\r$/, "", linha); sub(/=.*/, "", linha); gsub(/^[ \t]+|[ \t]+$/, "", linha); return tolower(linha) }
    function escreve() { printf "DataBase=%s\r\nUser_Name=SYSDBA\r\nSQLDialect=1\r\n", banco; escrito = 1 }
    /^[ \t]*\[/ {
      if (secao == "dbconfig" && !escrito) escreve()
      secao = tolower($0); sub(/\r$/, "", secao); gsub(/^[ \t]*\[|\][ \t]*$/, "", secao)
      print; next
    }
    secao == "dbconfig" && chave($0) ~ /^(database|hostname|host|server|port|user_name|password|rolename|sqldialect|dbupdate)$/ { next }
    { print }
    END {
      if (!escrito) {
        if (secao != "dbconfig") printf "[DBConfig]\r\n"
        escreve()
      }
    }' "$ini.anterior" > "$ini.novo"
  chmod --reference="$ini.anterior" "$ini.novo"
  mv -f "$ini.novo" "$ini"
else
  printf '[DBConfig]\r\nDataBase=%s\r\nUser_Name=SYSDBA\r\nSQLDialect=1\r\n' "$banco" > "$ini"
fi
echo "nova-loja.sh: banco da loja em $banco; $ini aponta para ele."
echo "  Próximos passos (README, \"A shop's own database\"):"
echo "  - um usuário: $bin/dbupgrader (confere o banco e abre o frontdesk);"
echo "  - vários usuários: cada um no grupo $grupo (usermod -aG $grupo USUARIO, e entrar de novo), a pasta de"
echo "    travas e a de execução do grupo (chgrp $grupo $bin/firebird/travas $prefixo/execucao;"
echo "    chmod 2770 nas duas; mkdir -p $prefixo/execucao antes), então cada usuário roda $bin/dbupgrader;"
echo "  - no frontdesk: Usuários e Permissões (troque a senha do ADMIN, cadastre os usuários) e Configurações do"
echo "    Sistema (dados fiscais e certificado); o primeiro caixa abre com fundo 0,00 e o fechamento leva o"
echo "    dinheiro ao livro caixa."
