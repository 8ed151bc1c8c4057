#!/usr/bin/env bash
# The installation a shop gets: `cmake --install` into a fresh prefix gives
# the programs, every package, the data files beside every program, the update
# database with the reference rows only and dbupgrader.ini naming exactly the
# tables of those rows; the installed dbupgrader then brings an empty and an
# aged shop database to this version and hands over to frontdesk.
# Usage: instalacao_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
fonte=$1
build=$2
prefixo=$(mktemp -d)
trap 'rm -rf "$prefixo"' EXIT
export ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
# The installed programs' engine mode and lock folder (bin/firebird and its
# travas/, which the programs take) for isql-fb too: one lock folder for
# every process of this test.
export FIREBIRD=$prefixo/bin/firebird FIREBIRD_LOCK=$prefixo/bin/firebird/travas
falhou=0
falha() { echo "FALHOU: $*"; falhou=1; }
sql() {  # sql BANCO "SELECT ..."  -> the rows, one per line, blanks trimmed
  printf 'SET HEADING OFF;\n%s;\n' "$2" | isql-fb -q -user SYSDBA "$1" 2>&1 | sed -e 's/^ *//' -e 's/ *$//' -e '/^$/d'
}

cmake --install "$build" --prefix "$prefixo" >/dev/null || { echo "FALHOU: cmake --install"; exit 1; }
bin=$prefixo/bin

# ---- Layout -----------------------------------------------------------------
for programa in uplinker dbupgrader frontdesk; do
  [ -x "$bin/$programa" ] || falha "$bin/$programa ausente"
done
for pacote in nfe usuarios customerslips etiquetas productlabelreport statefcp stateicms paymentterms pos \
              dailycashrun configuracoes tillopen tillclose serviceorders; do
  [ -f "$bin/bpl/lib$pacote.so" ] || falha "pacote $bin/bpl/lib$pacote.so ausente"
done
# The test stand-ins, the outside invoice generator's among them, stay in the build tree.
for dubles in fixture versao_errada lanca duplicado sem_entrada nfesummary_fixture invoicegen; do
  [ ! -e "$bin/bpl/lib$dubles.so" ] || falha "pacote de teste lib$dubles.so instalado"
done
# Every package built into the build tree's bpl/ is installed, test stand-ins aside.
for so in "$build"/bpl/lib*.so; do
  nome=$(basename "$so")
  case "$nome" in libfixture.so|libversao_errada.so|liblanca.so|libduplicado.so|libsem_entrada.so|libnfesummary_fixture.so|libinvoicegen.so) continue ;; esac
  [ -f "$bin/bpl/$nome" ] || falha "pacote $nome construído mas não instalado"
done
diff -r "$fonte/nfe_component/schemas/PL_009_V4" "$bin/Schemas" >/dev/null || falha "Schemas/ difere dos esquemas publicados"
diff -r "$fonte/nfe_component/services" "$bin/Servicos" >/dev/null || falha "Servicos/ difere dos endereços publicados"
cmp -s "$fonte/db/ibge/municipios.txt" "$bin/FiscalIBGE.txt" || falha "FiscalIBGE.txt difere da lista do IBGE"
iconv -f UTF-8 -t UTF-8 "$bin/FiscalIBGE.txt" >/dev/null 2>&1 || falha "FiscalIBGE.txt não é UTF-8"
[ "$(wc -l < "$bin/FiscalIBGE.txt")" -gt 5500 ] || falha "FiscalIBGE.txt incompleto"
grep -qx '3550308;São Paulo;SP' "$bin/FiscalIBGE.txt" || falha "FiscalIBGE.txt sem São Paulo"
# Beside every program of the build tree as well.
for programa in transmitter/app/uplinker updater/app/dbupgrader packages/common/frontdesk/frontdesk; do
  cmp -s "$fonte/db/ibge/municipios.txt" "$build/$(dirname $programa)/FiscalIBGE.txt" ||
    falha "FiscalIBGE.txt ausente ao lado de $programa"
done

# ---- The update database and dbupgrader.ini -------------------------------------
atualizacao=$prefixo/dbupdate/varejon.gdb
[ -f "$atualizacao" ] || falha "$atualizacao ausente"
[ -f "$bin/dbupgrader.ini" ] || falha "dbupgrader.ini ausente ao lado de dbupgrader"
tabelas_ini=$(sed -n '/^\[VAREJON_TABLES\]/,/^\[/{/^[^;[].*=/s/^[^=]*=//p}' "$bin/dbupgrader.ini" | tr -d '\r' | sort -u)
tabelas_sql=$(grep -oE 'INSERT INTO [A-Z_0-9]+' "$fonte/db/reference_data.sql" | awk '{print $3}' | sort -u)
[ -n "$tabelas_sql" ] || falha "reference_data.sql sem linhas"
[ "$tabelas_ini" = "$tabelas_sql" ] ||
  falha "VAREJON_TABLES ($(echo $tabelas_ini)) difere das tabelas de reference_data.sql ($(echo $tabelas_sql))"
linhas_sql=$(grep -c 'INSERT INTO' "$fonte/db/reference_data.sql")
[ "$(sql "$atualizacao" "SELECT COUNT(*) FROM GENERICA")" = "$linhas_sql" ] ||
  falha "o banco de atualização não tem exatamente as $linhas_sql linhas de referência"
for tabela in EMPRESA CLIENTES PRODUTOS NOTAS_FISCAIS PEDIDO_FAT USUARIO MENU CONF_NFE; do
  [ "$(sql "$atualizacao" "SELECT COUNT(*) FROM $tabela")" = 0 ] || falha "o banco de atualização traz linhas de $tabela"
done

# ---- The installed dbupgrader on shop databases ---------------------------------
# Structure seen by the engine: every table with its columns and types, the
# procedures and the generators.
estrutura() {
  sql "$1" "SELECT TRIM(R.RDB\$RELATION_NAME) || '.' || TRIM(R.RDB\$FIELD_NAME) || ':' || F.RDB\$FIELD_TYPE || ':' ||
            COALESCE(F.RDB\$FIELD_LENGTH, 0) || ':' || COALESCE(F.RDB\$FIELD_SCALE, 0)
            FROM RDB\$RELATION_FIELDS R JOIN RDB\$FIELDS F ON F.RDB\$FIELD_NAME = R.RDB\$FIELD_SOURCE
            JOIN RDB\$RELATIONS T ON T.RDB\$RELATION_NAME = R.RDB\$RELATION_NAME
            WHERE COALESCE(T.RDB\$SYSTEM_FLAG, 0) = 0 ORDER BY 1"
  sql "$1" "SELECT 'PROC ' || TRIM(RDB\$PROCEDURE_NAME) FROM RDB\$PROCEDURES WHERE COALESCE(RDB\$SYSTEM_FLAG, 0) = 0 ORDER BY 1"
}
referencia() {
  sql "$1" "SELECT GENE_TGEN_ID || ';' || GENE_ID || ';' || COALESCE(GENE_DESCR, '') || ';' || COALESCE(GENE_PAR1, '') || ';' ||
            COALESCE(GENE_NUMBER1, 0) FROM GENERICA WHERE GENE_EMPR_ID = 0 AND GENE_TGEN_ID IN (6, 501, 502) ORDER BY 1"
}
# dbupgrader hands over to frontdesk in its folder: a stand-in leaves a marker.
printf '#!/bin/sh\ntouch "%s/frontdesk.iniciado"\n' "$prefixo" > "$bin/frontdesk"
chmod +x "$bin/frontdesk"
esperada=$(estrutura "$atualizacao")
referencia_esperada=$(referencia "$atualizacao")

atualiza() {  # atualiza DESCRIÇÃO BANCO
  local caso=$1 banco=$2
  rm -f "$prefixo/frontdesk.iniciado" "$bin/dbupgrader.log"
  printf '[DBConfig]\r\nDataBase=%s\r\nUser_Name=SYSDBA\r\nAtualizar=1\r\n' "$banco" > "$bin/varejon.ini"
  # Started from another folder: the program finds everything from its own.
  (cd / && timeout 600 "$bin/dbupgrader") >/dev/null 2>&1
  local codigo=$?
  [ $codigo = 0 ] || falha "$caso: dbupgrader terminou com $codigo: $(tail -5 "$bin/dbupgrader.log" 2>/dev/null)"
  grep -q '#SUCESSO#' "$bin/dbupgrader.log" 2>/dev/null || falha "$caso: o registro não diz #SUCESSO#"
  [ "$(estrutura "$banco")" = "$esperada" ] || {
    falha "$caso: a estrutura não ficou igual à do banco de atualização"
    diff <(echo "$esperada") <(estrutura "$banco") | head -10
  }
  [ "$(referencia "$banco")" = "$referencia_esperada" ] || falha "$caso: as linhas de referência não foram copiadas"
  grep -q '^Atualizar=0' <(tr -d '\r' < "$bin/varejon.ini") || falha "$caso: Atualizar não voltou a 0"
  [ -f "$prefixo/frontdesk.iniciado" ] || falha "$caso: frontdesk não foi iniciado"
}

mkdir -p "$prefixo/loja"
vazio=$prefixo/loja/vazio.gdb
printf "CREATE DATABASE '%s' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET NONE;\n" "$vazio" |
  isql-fb -q -sqldialect 1 >/dev/null 2>&1 || falha "não foi possível criar o banco vazio"
atualiza "banco vazio" "$vazio"

# An aged shop database: this version's schema without a table, a column and
# a procedure, with a reference row changed and another missing, plus rows of
# the shop's own that an update must keep.
antigo=$prefixo/loja/antigo.gdb
bash "$fonte/db/criar_banco.sh" "$antigo" "$fonte/db/schema.sql" "$fonte/db/demo_data.sql" "$fonte/db/reference_data.sql"
procedimento=$(sql "$antigo" "SELECT FIRST 1 TRIM(RDB\$PROCEDURE_NAME) FROM RDB\$PROCEDURES WHERE COALESCE(RDB\$SYSTEM_FLAG, 0) = 0 ORDER BY 1")
isql-fb -q -user SYSDBA "$antigo" >/dev/null 2>&1 <<SQL
DROP TABLE MENSAGEM;
ALTER TABLE OSS_TECNICO DROP OSTC_ATIVO;
$( [ -n "$procedimento" ] && echo "DROP PROCEDURE $procedimento;" )
UPDATE GENERICA SET GENE_DESCR = 'SAO PAULO (ANTIGO)' WHERE GENE_EMPR_ID = 0 AND GENE_TGEN_ID = 501 AND GENE_ID = 3550308;
DELETE FROM GENERICA WHERE GENE_EMPR_ID = 0 AND GENE_TGEN_ID = 502 AND GENE_ID = 53;
COMMIT;
SQL
[ "$(sql "$antigo" "SELECT COUNT(*) FROM RDB\$RELATIONS WHERE RDB\$RELATION_NAME = 'MENSAGEM'")" = 0 ] ||
  falha "o banco envelhecido ainda tem MENSAGEM"
empresas=$(sql "$antigo" "SELECT COUNT(*) FROM EMPRESA")
atualiza "banco envelhecido" "$antigo"
[ "$(sql "$antigo" "SELECT COUNT(*) FROM EMPRESA")" = "$empresas" ] || falha "a atualização mexeu nas empresas da loja"
[ "$(sql "$antigo" "SELECT COUNT(*) FROM GENERICA WHERE GENE_EMPR_ID = 1 AND GENE_TGEN_ID = 514")" = 1 ] ||
  falha "a atualização apagou linhas próprias da loja"

exit $falhou
