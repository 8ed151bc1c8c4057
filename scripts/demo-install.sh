#!/usr/bin/env bash
# Makes the demo installation: the installed tree of a build, a fresh demo
# database and the settings a shop's IT person would write, so that the
# programs run from PREFIX/bin exactly as in a shop.
#
# Usage: scripts/demo-install.sh BUILD_DIR PREFIX
#   BUILD_DIR  a configured and built tree (the programs, the packages, the
#              update database and demo/simulador_sefaz, demo/varejon_demo,
#              bpl/libinvoicegen.so)
#   PREFIX     the demo installation, made anew (its previous content goes)
#
# Result:
#   PREFIX/bin/         cmake --install of BUILD_DIR (programs, bpl/ with the
#                       invoice generator's stand-in added, Schemas/,
#                       Servicos/, FiscalIBGE.txt, dbupgrader.ini, firebird/:
#                       the embedded engine's settings and its lock folder
#                       firebird/travas/, translations/)
#   PREFIX/dbupdate/    the update database
#   PREFIX/dados/varejon.gdb   db/schema.sql + demo_data.sql + demo_first_day.sql + reference_data.sql
#   PREFIX/bin/varejon.ini     DBConfig naming that database; [NFe] ArquivoCA naming
#                       the simulator's CA (simulador-ca.pem, relative to bin/)
#   PREFIX/bin/Certificados/CurrentUser/My/<CNPJ>.p12   each demo company's
#                       e-CNPJ certificate (test PKI); CONF_NFE names its serial
#   PREFIX/bin/servicos_zozerirorad.ini   uplinker's NFC-e switch on
#   the demo's pending NFC-e signed and stored, as the till leaves them; the
#   sale authorised and cancelled afterwards (NFC-e 124) emitted a minute ago, its
#   signed XML stored with its protocol, for uplinker to cancel.
# The services table naming the simulator (PREFIX/bin/FiscalNFeServicos.ini)
# is written by the simulator when it starts:
#   BUILD_DIR/demo/simulador_sefaz --servicos PREFIX/bin/FiscalNFeServicos.ini ...
set -euo pipefail
# The header above is the usage: --help prints it and does nothing else.
case "${1:-}" in -h | --help) sed -n '2,/^set -/{/^#/s/^# \{0,1\}//p}' "$0"; exit 0 ;; esac
if [ $# -ne 2 ]; then
  echo "uso: $0 PASTA_DO_BUILD PREFIXO" >&2
  exit 2
fi
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
prefixo=$(cd "$2" && pwd)
bin=$prefixo/bin

case "$prefixo" in
  /|/usr|/usr/local|"$HOME") echo "demo-install.sh: $prefixo não é uma pasta de demonstração" >&2; exit 2 ;;
esac
rm -rf "${prefixo:?}/bin" "$prefixo/dbupdate" "$prefixo/dados" "$prefixo/demo-pki" "$prefixo/danfce"
cmake --install "$build" --prefix "$prefixo" >/dev/null
# The stand-in for the shop's own invoice generator (demo/simulador_invoicegen.cpp),
# a test fake the programs' install leaves out: the demo's service orders are
# invoiced through it.
install -m 755 "$build/bpl/libinvoicegen.so" "$bin/bpl/libinvoicegen.so"
# The engine mode and lock folder of the installed programs (bin/firebird and
# its travas/): every isql-fb below, and the programs that may already run on
# the database, share them.
export FIREBIRD=$(cd "$bin/firebird" && pwd -P)
export FIREBIRD_LOCK=$FIREBIRD/travas

banco=$prefixo/dados/varejon.gdb
bash "$raiz/db/criar_banco.sh" "$banco" "$raiz/db/schema.sql" "$raiz/db/demo_data.sql" "$raiz/db/demo_first_day.sql" "$raiz/db/reference_data.sql"

# The test PKI: the simulator's root, and for each company of CONF_NFE an
# e-CNPJ certificate in its name, in the certificate store folder; CONF_NFE
# then names each one's serial.
empresas=()
while IFS=';' read -r cnpj razao; do
  [ -n "$cnpj" ] && empresas+=(--empresa "$razao:$cnpj")
done < <(printf 'SET HEADING OFF;\nSELECT DISTINCT TRIM(CNFE_CNPJ) || %s || TRIM(UPPER(CNFE_RAZAO_SOCIAL)) FROM CONF_NFE;\n' "';'" |
         isql-fb -q -user SYSDBA "$banco" | sed -e 's/^ *//' -e 's/ *$//' -e '/^$/d')
# The keys and their passwords are private from their first byte (even a
# test PKI's: the rule for every secret a script writes); the CA's
# certificate, which every user's programs read, is copied out open.
(umask 077 && "$build/demo/simulador_sefaz" --exportar-pki "$prefixo/demo-pki" "${empresas[@]}")
install -m 644 "$prefixo/demo-pki/ca.pem" "$bin/simulador-ca.pem"
install -d -m 700 "$bin/Certificados" "$bin/Certificados/CurrentUser" "$bin/Certificados/CurrentUser/My"
for p12 in "$prefixo"/demo-pki/*.p12; do
  cnpj=$(basename "$p12" .p12)
  install -m 600 "$p12" "$bin/Certificados/CurrentUser/My/$cnpj.p12"
  serie=$(sed -n "/^\[$cnpj\]/,/^\[/s/^Serie=//p" "$prefixo/demo-pki/certificado.ini" | tr -d '\r')
  senha=$(sed -n "/^\[$cnpj\]/,/^\[/s/^Senha=//p" "$prefixo/demo-pki/certificado.ini" | tr -d '\r')
  isql-fb -q -bail -user SYSDBA "$banco" >/dev/null <<SQL
UPDATE CONF_NFE SET CNFE_CERTIFICADO_SERIE = '$serie', CNFE_CERTIFICADO_SENHA = '$senha' WHERE TRIM(CNFE_CNPJ) = '$cnpj';
COMMIT;
SQL
done

# The demo has no Omie account: Omie is off in its database
# (db/demo_first_day.sql), so no Omie address is written.
printf '[DBConfig]\r\nDataBase=%s\r\nUser_Name=SYSDBA\r\nSQLDialect=1\r\n\r\n[NFe]\r\nArquivoCA=simulador-ca.pem\r\n' \
  "$banco" > "$bin/varejon.ini"
printf '[START]\r\nEnvioNFCE=1\r\n' > "$bin/servicos_zozerirorad.ini"

# The till's part: the pending NFC-e built from their rows, signed, stored.
QT_QPA_PLATFORM=offscreen "$build/demo/varejon_demo" pdv "$bin"
echo "demo-install.sh: instalação de demonstração em $prefixo"
