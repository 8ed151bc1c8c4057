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
if [ $# -ne 5 ]; then
  echo "uso: $0 PREFIXO PASTA_DO_BANCO \"RAZÃO SOCIAL\" CNPJ UF" >&2
  exit 2
fi
raiz=$(cd "$(dirname "$0")/.." && pwd)
prefixo=$(cd "$1" && pwd)
bin=$prefixo/bin
razao=$3
cnpj=$4
uf=$(tr '[:lower:]' '[:upper:]' <<<"$5")
if [ ! -x "$bin/dbupgrader" ] || [ ! -d "$bin/firebird" ]; then
  echo "nova-loja.sh: $bin não é uma instalação (faça antes: cmake --install BUILD --prefix $prefixo)" >&2
  exit 2
fi
if ! [[ $cnpj =~ ^[0-9]{14}$ ]]; then
  echo "nova-loja.sh: o CNPJ deve ter 14 dígitos, sem pontos nem barras: $cnpj" >&2
  exit 2
fi
if ! [[ $uf =~ ^[A-Z]{2}$ ]]; then
  echo "nova-loja.sh: a UF deve ter duas letras: $5" >&2
  exit 2
fi
if [ -z "$razao" ] || [[ $razao == *"'"* ]]; then
  echo "nova-loja.sh: a razão social não pode ser vazia nem ter apóstrofo: $razao" >&2
  exit 2
fi
mkdir -p "$2"
pasta=$(cd "$2" && pwd)
banco=$pasta/varejon.gdb
if [ -e "$banco" ]; then
  echo "nova-loja.sh: $banco já existe; nada foi feito" >&2
  exit 1
fi

# The database folder of the group, set-group-ID, as db/criar_banco.sh makes a new one.
grupo=${VAREJON_GRUPO:-varejon}
if getent group "$grupo" >/dev/null; then
  chgrp "$grupo" "$pasta" && chmod 2770 "$pasta"
else
  echo "nova-loja.sh: o grupo $grupo não existe; $pasta fica só para o seu dono (veja no README os usuários de um grupo)" >&2
fi

# isql-fb in the installed programs' engine mode and lock folder.
export FIREBIRD=$(cd "$bin/firebird" && pwd -P)
export FIREBIRD_LOCK=$FIREBIRD/travas

trabalho=$(mktemp -d)
trap 'rm -rf "$trabalho"' EXIT
# Company 1 and its settings rows (the name in the shops' single-byte text).
iconv -f UTF-8 -t WINDOWS-1252 > "$trabalho/empresa.sql" <<SQL
SET SQL DIALECT 1;
INSERT INTO EMPRESA (EMPR_ID, EMPR_NOME_FANTASIA, EMPR_RAZAO_SOCIAL, EMPR_CNPJ, EMPR_UF, EMPR_DTA_CADASTRO, EMPR_USER_ID)
VALUES (1, '${razao:0:60}', '${razao:0:60}', '$cnpj', '$uf', CURRENT_TIMESTAMP, 1);
INSERT INTO CONF_SISTEMA (CSIS_ID, CSIS_EMPR_ID, CSIS_FLG_INTEGRACAO) VALUES (1, 0, 0);
INSERT INTO CONF_SISTEMA (CSIS_ID, CSIS_EMPR_ID, CSIS_FLG_INTEGRACAO) VALUES (1, 1, 0);
SQL
# The menu of the packages and the user groups: the demo's first day holds
# them between these two headings, and they are no demo data.
sed -n '/^\/\* ---- Menu:/,/^\/\* ---- The administrator/{/^\/\* ---- The administrator/!p}' \
  "$raiz/db/demo_first_day.sql" > "$trabalho/menu.sql"
if ! grep -q "INSERT INTO MENU " "$trabalho/menu.sql" || ! grep -q "524, 1, 'Administradores'" "$trabalho/menu.sql"; then
  echo "nova-loja.sh: o menu e os grupos de usuários não foram achados em db/demo_first_day.sql" >&2
  exit 1
fi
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

[ -f "$bin/varejon.ini" ] && cp -p "$bin/varejon.ini" "$bin/varejon.ini.anterior"
printf '[DBConfig]\r\nDataBase=%s\r\nUser_Name=SYSDBA\r\nSQLDialect=1\r\n' "$banco" > "$bin/varejon.ini"
echo "nova-loja.sh: banco da loja em $banco; $bin/varejon.ini aponta para ele."
echo "  Próximos passos: $bin/dbupgrader (confere o banco e abre o frontdesk); no frontdesk, Usuários e"
echo "  Permissões: troque a senha do ADMIN e cadastre os usuários; Configurações do Sistema: os dados fiscais."
