#!/usr/bin/env bash
# Makes a shop's own, empty database for an installation made with
# `cmake --install BUILD --prefix PREFIX`, and points the installation at it.
#
# Usage: scripts/nova-loja.sh [--substituir] [--usuario-existente] PREFIX BANCO "RAZÃO SOCIAL" CNPJ UF
#   PREFIX  the installation (PREFIX/bin with the programs and firebird/)
#   BANCO   one of:
#           - a folder of this machine: one OS user's shop. The database is
#             BANCO/varejon.gdb, opened by the embedded engine; the folder is
#             that user's own (made 0700), and the script runs as that user,
#             who owns the installation too (docs/install-one-user.md).
#           - "host:path" or "host/port:path": a shop of several OS users or
#             workstations, served by the Firebird server (docs/install-several-users.md). The database is made through the server (CREATE
#             DATABASE over the network, so the server's account owns the
#             file) as the server's administrator, whose user and password come
#             from ISC_USER and ISC_PASSWORD (`. /etc/firebird/3.0/SYSDBA.password`
#             sets both). The shop's programs connect as a Firebird user of this
#             database alone, with the role RDB$ADMIN in it: VAREJON_USUARIO_BANCO,
#             by default VAREJON_ and the database file's name (loja.fdb:
#             VAREJON_LOJA), made with VAREJON_SENHA_BANCO or a random password.
#             Firebird's users belong to the whole server: a user that exists
#             already is refused (whoever reads its password in one shop's
#             varejon.ini would open this database too), naming the databases
#             where it holds rights, unless --usuario-existente asks for it;
#             its password then comes in VAREJON_SENHA_BANCO.
#   RAZÃO SOCIAL, CNPJ (14 digits), UF (two letters): company 1
#   --substituir  the installation names a database already: point it at the
#             new one instead (the old database is left as it is).
#   --usuario-existente  take the existing Firebird user VAREJON_USUARIO_BANCO
#             for this database too (server road only).
#
# The database holds db/schema.sql and db/reference_data.sql, company 1 with
# its settings rows, the installation's (empty) access row of the dashboard and
# the maker's server, the menu of the packages and the user groups a shop
# starts with (the demo's first day has them), the administrator (login
# ADMIN, password varejon), and the cash ledgers' accounts of
# db/contas_caixa.sql (cost centre 0 and the till's accounts, for every
# company) — none of the demo's customers, goods, notes or settings.
# PREFIX/bin/varejon.ini is written naming the database (an earlier one is
# kept as varejon.ini.anterior); for a server database it holds the shop
# user's password, so it is readable by its owner and the shop's group
# VAREJON_GRUPO ("varejon" by default, when it exists) only, and writable by
# its owner alone. Every file this script makes is private from its first
# byte (umask 077), and takes its group and mode before it is renamed into
# place. A default ACL on bin/ (its own, or inherited from the folder above)
# would give its entries to every file made there, umask and mktemp's 0600
# notwithstanding, and the chmod 640 would open them: the files that will
# hold the password are made and checked before the database is, and such a
# folder is refused, nothing done. No password is ever written into a file
# of the work folder (made under TMPDIR): it reaches isql-fb through a pipe
# or the environment of that one command, so even a run killed by SIGKILL,
# which no trap sees, leaves none behind. A failure after the database was
# made says so and leaves no temporary file behind; so does a stop by
# SIGTERM, SIGHUP or SIGINT, once the step under way has ended, and names the
# Firebird user made for the database when it was made. A server path where a
# database already is, or with a blank at either end (the server would make
# and the programs open the name without it), is refused before anything is made.
set -euo pipefail
# The header above is the usage: --help prints it and does nothing else.
case "${1:-}" in -h | --help) sed -n '2,/^set -/{/^#/s/^# \{0,1\}//p}' "$0"; exit 0 ;; esac
falha() {  # falha CODE TEXT: says why on standard error and ends, nothing changed
  echo "nova-loja.sh: $2" >&2
  exit "$1"
}
# The shop user's password goes into files here: none is ever readable by
# others, not even for the moment between its creation and its chmod.
umask 077
substituir=0
usuario_existente=0
while :; do
  case "${1:-}" in
    --substituir) substituir=1 ;;
    --usuario-existente) usuario_existente=1 ;;
    *) break ;;
  esac
  shift
done
if [ $# -ne 5 ]; then
  echo "uso: $0 [--substituir] [--usuario-existente] PREFIXO BANCO \"RAZÃO SOCIAL\" CNPJ UF   (BANCO: uma pasta, ou servidor:caminho)" >&2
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
if [ -z "$razao" ]; then
  falha 2 "a razão social não pode ser vazia"
fi
# The shops' text is single-byte (WIN1252): say which character it cannot hold.
if ! iconv -f UTF-8 -t WINDOWS-1252 <<<"$razao" >/dev/null 2>&1; then
  ruim=$(LC_ALL=C.UTF-8 bash -c 'for ((i = 0; i < ${#1}; i++)); do
      c=${1:i:1}; iconv -f UTF-8 -t WINDOWS-1252 <<<"$c" >/dev/null 2>&1 || { printf "%s" "$c"; exit; }; done' _ "$razao")
  falha 2 "a razão social tem o caractere \"$ruim\", que o banco da loja (texto WIN1252) não guarda: troque-o e rode de novo"
fi

# varejon.ini read as the programs read it: a line ends at a CR, an LF or
# both (a file of lone CRs is no one line), an editor's UTF-8 byte-order mark
# skipped, a heading is a line that starts with "[" and has a "]" (the name
# between them, blanks trimmed, any case; what follows "]" is no part of it),
# a key a line with "=" that is no ";" comment, and the first [DBConfig]
# section is the one they use.
ini_texto() { LC_ALL=C sed 's/\r$//' "$1" | tr '\r' '\n' | LC_ALL=C sed '1s/^\xEF\xBB\xBF//'; }
awk_ini='
  function nome_secao(linha) { sub(/^[ \t]*\[/, "", linha); sub(/\].*/, "", linha); gsub(/^[ \t]+|[ \t]+$/, "", linha); return tolower(linha) }
  function chave(linha) {
    if (linha ~ /^[ \t]*;/ || linha !~ /^[ \t]*[^= \t][^=]*=/) return ""
    sub(/=.*/, "", linha); gsub(/^[ \t]+|[ \t]+$/, "", linha); return tolower(linha)
  }
  function valor(linha) { sub(/^[^=]*=/, "", linha); gsub(/^[ \t]+|[ \t]+$/, "", linha); return linha }
  /^[ \t]*\[.*\]/ { cabecalho = 1 } !/^[ \t]*\[.*\]/ { cabecalho = 0 }'
ler_database() {  # ler_database FILE: the DataBase the programs take from it (that of the first [DBConfig])
  ini_texto "$1" | awk "$awk_ini"'
    cabecalho { if (visto) exit; dentro = nome_secao($0) == "dbconfig"; visto = dentro; next }
    dentro && chave($0) == "database" { print valor($0); exit }'
}

# A second shop over the one the installation names: only when asked.
ini=$bin/varejon.ini
if [ -f "$ini" ]; then
  nomeado=$(ler_database "$ini")
  if [ -n "$nomeado" ] && [ $substituir = 0 ]; then
    falha 1 "$ini já aponta para o banco $nomeado; nada foi feito. Para apontar a instalação para um banco novo (o atual fica como está), rode de novo com --substituir"
  fi
fi
if ! [ -w "$bin" ] || { [ -f "$ini" ] && ! [ -w "$ini" ]; }; then
  falha 2 "$ini não pode ser gravado por este usuário (rode como quem instalou: $(stat -c %U "$bin"))"
fi
grupo=${VAREJON_GRUPO:-varejon}

servidor=0
case "$2" in
  /*) ;;
  *:*) servidor=1 ;;
esac
# On the server road root writes the shop's password into bin/: a folder
# another account owns or may write lets it read what is written there or swap
# the names for links to root's own files; a varejon.ini that is a link would
# be read, and copied into the new files, wherever it points.
if [ $servidor = 1 ]; then
  for pasta in "$prefixo" "$bin"; do
    dono=$(stat -c %u "$pasta")
    modo=$(stat -c %a "$pasta")
    if [ "$dono" != "$(id -u)" ] || [ $((0$modo & 022)) != 0 ]; then
      falha 2 "$pasta é de $(stat -c %U "$pasta") com o modo $modo: a pasta que guarda a senha da loja deve ser de $(id -un) e fechada à escrita dos outros; corrija (chown $(id -un); chmod go-w) e rode de novo"
    fi
  done
  if [ -L "$ini" ]; then
    falha 2 "$ini é um link: apague-o (ele não é um varejon.ini desta instalação) e rode de novo"
  fi
fi
if [ $servidor = 1 ]; then
  banco=$2
  caminho_servidor=${banco#*:}
  [[ $caminho_servidor == /* ]] || falha 2 "o caminho do banco no servidor deve ser absoluto: $banco"
  # The server drops blanks at either end of a path, and the programs read
  # DataBase trimmed: "loja.fdb " would be made, granted and named as another
  # file than the one this run checks.
  if [[ $banco =~ [[:cntrl:]] ]] || [[ $caminho_servidor =~ [[:space:]]$ ]] || [[ $banco =~ ^[[:space:]] ]]; then
    falha 2 "o banco \"$banco\" tem espaço no começo ou no fim, ou um caractere de controle: o servidor e os programas o leriam como outro arquivo; dê o caminho sem eles"
  fi
  [ -n "${ISC_USER:-}" ] && [ -n "${ISC_PASSWORD:-}" ] ||
    falha 2 "para criar o banco pelo servidor, dê o usuário e a senha do administrador do Firebird em ISC_USER e ISC_PASSWORD (no Debian: . /etc/firebird/3.0/SYSDBA.password)"
  # One Firebird user per database: the server's users are the whole
  # server's, and a shop's varejon.ini is read by all of that shop's users.
  arquivo_banco=${caminho_servidor##*/}
  padrao=VAREJON_$(tr '[:lower:]' '[:upper:]' <<<"${arquivo_banco%.*}" | tr -c 'A-Z0-9_\n' '_')
  usuario_banco=$(tr '[:lower:]' '[:upper:]' <<<"${VAREJON_USUARIO_BANCO:-${padrao:0:31}}")
  [[ $usuario_banco =~ ^[A-Z][A-Z0-9_]{0,30}$ ]] ||
    falha 2 "o usuário do banco deve ser um nome simples de até 31 letras, dígitos e _: $usuario_banco (dê outro em VAREJON_USUARIO_BANCO)"
  [ "$usuario_banco" != SYSDBA ] || falha 2 "os programas da loja não se conectam como SYSDBA; dê outro VAREJON_USUARIO_BANCO"
  senha_banco=${VAREJON_SENHA_BANCO:-}
  if [ -n "$senha_banco" ] && ! [[ $senha_banco =~ ^[A-Za-z0-9._@%+=-]{8,64}$ ]]; then
    falha 2 "a senha do usuário do banco deve ter de 8 a 64 letras, dígitos ou . _ @ % + = -"
  fi
  hospedeiro=${banco%%:*}
  existe=$(fbsvcmgr "$hospedeiro:service_mgr" action_display_user sec_username "$usuario_banco" 2>&1) ||
    falha 1 "o servidor $hospedeiro não respondeu como administrador: $existe"
  usuario_novo=1
  if awk -v u="$usuario_banco" 'toupper($1) == u { achou = 1 } END { exit !achou }' <<<"$existe"; then
    usuario_novo=0
    direitos=$(bash "$raiz/scripts/bancos-do-usuario.sh" "$banco" "$usuario_banco")
    if [ $usuario_existente = 0 ]; then
      falha 2 "o usuário $usuario_banco já existe no servidor $hospedeiro, e os usuários do Firebird valem para o servidor todo: quem lê a senha dele no varejon.ini de uma loja abre o banco de outra. $direitos Dê outro nome em VAREJON_USUARIO_BANCO; ou, para que este banco também o use (só bancos da mesma loja), rode de novo com --usuario-existente e a senha dele em VAREJON_SENHA_BANCO"
    fi
    [ -n "$senha_banco" ] ||
      falha 2 "o usuário $usuario_banco já existe no servidor $hospedeiro: dê a senha dele em VAREJON_SENHA_BANCO"
    echo "nova-loja.sh: o usuário $usuario_banco, que já existe, recebe também este banco (--usuario-existente). $direitos" >&2
  elif [ $usuario_existente = 1 ]; then
    falha 2 "--usuario-existente pede um usuário que já existe, e o servidor $hospedeiro não tem $usuario_banco; rode sem essa opção para criá-lo"
  fi
  [ -n "$senha_banco" ] || senha_banco=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24)
else
  [ $usuario_existente = 0 ] || falha 2 "--usuario-existente vale só para um banco do servidor (servidor:caminho)"
  # The database folder: a new one, or an empty one of this user's, never one of the installation's.
  alvo=$2
  existente=$alvo
  while [ ! -e "$existente" ]; do existente=$(dirname "$existente"); done
  [ -d "$existente" ] || falha 2 "$existente não é uma pasta"
  real=$(cd "$existente" && pwd -P)
  if [ "$existente" != "$alvo" ]; then real=$real/${alvo#"$existente"/}; fi
  real=${real%/}
  case "$real" in
    "$prefixo" | "$bin" | "$bin"/* | "$prefixo/dbupdate" | "$prefixo/dbupdate"/*)
      falha 2 "$alvo é uma pasta da instalação $prefixo; o banco da loja fica numa pasta só dele (por exemplo ~/varejon-dados)" ;;
  esac
  if [ -e "$alvo" ]; then
    [ -z "$(ls -A "$alvo")" ] || falha 2 "$alvo já existe e não está vazia; dê uma pasta nova (que o script cria) ou vazia"
    [ -O "$alvo" ] || falha 2 "$alvo é de outro usuário ($(stat -c %U "$alvo")); o banco de um usuário fica numa pasta dele: rode como esse usuário"
  fi
  banco=$real/varejon.gdb
  [ ! -e "$banco" ] || falha 1 "$banco já existe; nada foi feito"
  if [ "$(id -u)" = 0 ] && [ "$(stat -c %u "$bin")" != 0 ]; then
    falha 2 "a instalação $prefixo é do usuário $(stat -c %U "$bin"): rode como ele"
  fi
fi

# Whatever ends the script leaves no temporary file; a failure once the
# database may exist says which database that is. The work folder holds no
# secret (see usuario_sql and montar_ini).
trabalho=$(mktemp -d)
novo_ini=
nova_anterior=
criando=0
apontado=0
limpa() {
  local codigo=$?
  rm -rf "$trabalho"
  [ -z "$novo_ini" ] || rm -f "$novo_ini"
  [ -z "$nova_anterior" ] || rm -f "$nova_anterior"
  if [ "$codigo" != 0 ] && [ $criando = 1 ] && [ $apontado = 0 ] && banco_existe; then
    echo "nova-loja.sh: o banco $banco foi criado, mas $ini continua como estava (não aponta para ele). Para rodar de novo com o mesmo caminho, apague antes esse banco (pelo servidor: DROP DATABASE como o administrador do Firebird; de um usuário: o arquivo), ou dê outro caminho." >&2
    if [ $servidor = 1 ] && [ $usuario_novo = 1 ] && usuario_existe; then
      echo "nova-loja.sh: o usuário $usuario_banco do Firebird, criado para esse banco, também ficou, com uma senha que nenhum arquivo guarda: apague-o também (DROP USER $usuario_banco, como o administrador do Firebird), ou rodar de novo o recusará." >&2
    fi
  fi
  return "$codigo"
}
trap limpa EXIT
# A terminal closed or a kill: the step under way (the database's creation
# through the server) is let end, then the script stops as for a failure and
# says what was made; stopped at once, it would leave that step running on
# unseen and make the database after its last word.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
banco_existe() {  # the database is there (once `criando`, made by this run: it was not there before)
  if [ $servidor = 1 ]; then
    # A line of the answer that is the number alone: an error names the path, which may hold it.
    [ "$(printf 'SET HEADING OFF;\nSELECT 4321 FROM RDB$DATABASE;\n' | isql-fb -q -nodbtriggers "$banco" 2>&1 | grep -cx '[[:space:]]*4321[[:space:]]*')" != 0 ]
  else
    [ -e "$banco" ]
  fi
}
usuario_existe() {  # the shop's Firebird user is on the server
  fbsvcmgr "$hospedeiro:service_mgr" action_display_user sec_username "$usuario_banco" 2>/dev/null |
    awk -v u="$usuario_banco" 'toupper($1) == u { achou = 1 } END { exit !achou }'
}
com_acl() {  # com_acl FILE: FILE carries ACL entries beyond its mode (ls marks it "+")
  [[ $(ls -ld -- "$1") =~ ^[^[:space:]]{10}\+ ]]
}
# The files that will hold the password, made now, empty and private, before
# anything changes: a default ACL of bin/ shows on them, and refuses the run.
novo_ini=$(mktemp "$bin/.varejon.ini.XXXXXX")
[ ! -f "$ini" ] || nova_anterior=$(mktemp "$bin/.varejon.ini.anterior.XXXXXX")
for arquivo in "$novo_ini" ${nova_anterior:+"$nova_anterior"}; do
  if com_acl "$arquivo"; then
    falha 2 "$bin tem uma ACL padrão (default), que dá a outros usuários direitos sobre todo arquivo criado ali, e o varejon.ini guarda a senha da loja; nada foi feito. Veja com getfacl $bin (e a pasta acima, de onde ela pode ter vindo), tire-a (setfacl -k $bin) e rode de novo"
  fi
done

# The menu of the packages and the user groups: the demo's first day holds
# them between these two headings, and they are no demo data.
sed -n '/^\/\* ---- Menu:/,/^\/\* ---- The administrator/{/^\/\* ---- The administrator/!p}' \
  "$raiz/db/demo_first_day.sql" > "$trabalho/menu.sql"
if ! grep -q "INSERT INTO MENU " "$trabalho/menu.sql" || ! grep -q "524, 1, 'Administradores'" "$trabalho/menu.sql"; then
  falha 1 "o menu e os grupos de usuários não foram achados em db/demo_first_day.sql"
fi

# isql-fb in the installed programs' engine mode; criar_banco.sh gives it a
# lock folder of its own.
export FIREBIRD=$(cd "$bin/firebird" && pwd -P)

# The company's name goes in as data: its single-byte bytes as a hexadecimal
# literal, so no character of it (an apostrophe: "Pão D'Ouro") is ever read as SQL.
razao60=$(LC_ALL=C.UTF-8 bash -c 'printf "%s" "${1:0:60}"' _ "$razao")
razao_hex=$(printf '%s' "$razao60" | iconv -f UTF-8 -t WINDOWS-1252 | od -An -v -tx1 | tr -d ' \n')
# Company 1 and its settings rows (the name in the shops' single-byte text).
cat > "$trabalho/empresa.sql" <<SQL
SET SQL DIALECT 1;
INSERT INTO EMPRESA (EMPR_ID, EMPR_NOME_FANTASIA, EMPR_RAZAO_SOCIAL, EMPR_CNPJ, EMPR_UF, EMPR_DTA_CADASTRO, EMPR_USER_ID)
VALUES (1, CAST(x'$razao_hex' AS VARCHAR(60) CHARACTER SET NONE), CAST(x'$razao_hex' AS VARCHAR(60) CHARACTER SET NONE),
  '$cnpj', '$uf', CURRENT_TIMESTAMP, 1);
INSERT INTO CONF_SISTEMA (CSIS_ID, CSIS_EMPR_ID, CSIS_FLG_INTEGRACAO) VALUES (1, 0, 0);
INSERT INTO CONF_SISTEMA (CSIS_ID, CSIS_EMPR_ID, CSIS_FLG_INTEGRACAO) VALUES (1, 1, 0);
/* The installation's access to the dashboard and the maker's server (type 40),
   nothing set yet: the settings editor only rewrites this row, never creates
   it, so without it neither service could ever be set up for this shop. */
INSERT INTO GENERICA_BLOB (GEBL_ID, GEBL_GENE_EMPR_ID, GEBL_GENE_TGEN_ID, GEBL_GENE_ID, GEBL_BLOB1, GEBL_USER_ID,
  GEBL_DTA_CADASTRO)
VALUES (0, 0, 40, 1, '[SERVER-RESTCONFIG]' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'TOKEN=' || ASCII_CHAR(13) || ASCII_CHAR(10)
  || 'SERVER=' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'TIMEOUT=0' || ASCII_CHAR(13) || ASCII_CHAR(10) || ASCII_CHAR(13)
  || ASCII_CHAR(10) || '[SERVER-RESTCONFIG-VAREJON]' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'TOKEN=' || ASCII_CHAR(13)
  || ASCII_CHAR(10) || 'SERVER=' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'TIMEOUT=0' || ASCII_CHAR(13) || ASCII_CHAR(10)
  || ASCII_CHAR(13) || ASCII_CHAR(10), 0, CURRENT_TIMESTAMP);
/* The PIX settings (type 43), no PSP chosen, as the settings editor stores
   them (Base64 lines of 76 characters): "[Autenticar] Manual=0, [PIX] PSP=0,
   Ambiente=0, TimeOut=90000" and the point of sale's "[Autenticar] Manual=0".
   Without the row every opening of the settings would say that it cannot
   read them until the first save. */
INSERT INTO GENERICA_BLOB (GEBL_ID, GEBL_GENE_EMPR_ID, GEBL_GENE_TGEN_ID, GEBL_GENE_ID, GEBL_BLOB1, GEBL_BLOB2,
  GEBL_USER_ID, GEBL_DTA_CADASTRO)
VALUES (1, 0, 43, 0,
  'W0F1dGVudGljYXJdDQpNYW51YWw9MA0KDQpbUElYXQ0KUFNQPTANCkFtYmllbnRlPTANClRpbWVP' || ASCII_CHAR(13) || ASCII_CHAR(10)
  || 'dXQ9OTAwMDA=',
  'W0F1dGVudGljYXJdDQpNYW51YWw9MA==', 0, CURRENT_TIMESTAMP);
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

scripts=("$raiz/db/schema.sql" "$raiz/db/reference_data.sql" "$trabalho/empresa.sql" "$trabalho/menu.sql"
  "$trabalho/administrador.sql" "$raiz/db/contas_caixa.sql")
# Another database at that path (another shop's, or this one's) is never
# taken for the one this run makes: a failure after it would say it was made.
if [ $servidor = 1 ] && banco_existe; then
  falha 1 "o banco $banco já existe no servidor; nada foi feito. Dê outro caminho (um banco existente nunca é apagado nem substituído por este script)"
fi
if [ $servidor = 1 ]; then
  # The shop's user: every right in this database through RDB$ADMIN, given at
  # connect (RoleName), which also lets it take the update's backup through
  # the server. Its password reaches the server through a pipe, never a file.
  usuario_sql() {
    echo "SET SQL DIALECT 1;"
    [ $usuario_novo = 0 ] || echo "CREATE USER $usuario_banco PASSWORD '$senha_banco' USING PLUGIN Srp;"
    echo "GRANT RDB\$ADMIN TO $usuario_banco;"
    echo "COMMIT;"
  }
  criando=1
  bash "$raiz/db/criar_banco.sh" "$banco" "${scripts[@]}" <(usuario_sql)
else
  criando=1
  bash "$raiz/db/criar_banco.sh" "$banco" "${scripts[@]}"
fi

if [ $servidor = 1 ]; then
  # Checked as the programs will connect before the installation names it.
  if ! saida=$(echo "SELECT COUNT(*) FROM EMPRESA;" |
      ISC_USER=$usuario_banco ISC_PASSWORD=$senha_banco isql-fb -q -role 'RDB$ADMIN' "$banco" 2>&1) ||
     grep -q "Statement failed\|SQLSTATE" <<<"$saida"; then
    falha 1 "o banco $banco foi criado, mas o usuário $usuario_banco não se conecta a ele: $saida"
  fi
fi
chaves() {  # the [DBConfig] keys that name and open the database
  # printf is the shell's own: the password is never on a command line, which others may read.
  if [ $servidor = 1 ]; then
    printf 'DataBase=%s\nUser_Name=%s\nPassword=%s\nRoleName=RDB$ADMIN\nSQLDialect=1\n' "$banco" "$usuario_banco" "$senha_banco"
  else
    printf 'DataBase=%s\nUser_Name=SYSDBA\nSQLDialect=1\n' "$banco"
  fi
}

# varejon.ini: only the keys that name and open the database are written
# anew in [DBConfig] (none of the old database's left behind); every other
# section and key stays; on the server road the backups' folder is added
# (Debian's) unless the earlier file named another. Made through a pipe
# straight into the file beside the ini that is this user's alone from its
# creation (mktemp, checked above), given its group and mode, and only then
# renamed over the ini: bin/ is its writer's alone. The keys reach awk in its
# environment, never in a file.
montar_ini() {
  { [ ! -f "$ini" ] || ini_texto "$ini"; } | CHAVES=$(chaves) awk -v servidor=$servidor "$awk_ini"'
    function escreve() {
      print ENVIRON["CHAVES"]
      if (servidor && !tem_copias) print "PastaBackupServidor=/var/lib/firebird/3.0/backup"
      escrito = 1
    }
    cabecalho {
      if (primeira && !escrito) escreve()
      primeira = 0
      secao = nome_secao($0)
      if (secao == "dbconfig" && !visto) { visto = 1; primeira = 1; print "[DBConfig]"; next }
      print; next
    }
    secao == "dbconfig" && chave($0) ~ /^(database|hostname|host|server|port|user_name|password|rolename|sqldialect|dbupdate)$/ { next }
    primeira && chave($0) == "pastabackupservidor" { tem_copias = 1 }
    { print }
    END {
      if (!escrito) {
        if (!primeira) printf "[DBConfig]\n"
        escreve()
      }
    }'
}
privado() {  # privado ARQUIVO: the mode and group a file of the shop's password gets before its rename
  if [ $servidor = 1 ] && getent group "$grupo" >/dev/null; then
    chgrp "$grupo" "$1" && chmod 640 "$1"
  else
    chmod 600 "$1"
  fi
}
if [ $servidor = 1 ] && ! getent group "$grupo" >/dev/null; then
  echo "nova-loja.sh: o grupo $grupo não existe; $ini fica legível só por $(id -un) (os usuários da loja o leem pelo grupo: VAREJON_GRUPO)" >&2
fi
montar_ini | sed 's/$/\r/' > "$novo_ini"
# What the programs will read from it, checked before it takes the ini's place.
lido=$(ler_database "$novo_ini")
if [ "$lido" != "$banco" ]; then
  falha 1 "o varejon.ini novo daria aos programas o banco \"${lido:-nenhum}\", não $banco; $ini ficou como estava"
fi
privado "$novo_ini"
if [ -n "$nova_anterior" ]; then
  # The earlier file may hold an earlier password: kept the same private way.
  cat "$ini" > "$nova_anterior"
  privado "$nova_anterior"
  mv -f "$nova_anterior" "$ini.anterior"
  nova_anterior=
fi
mv -f "$novo_ini" "$ini"
novo_ini=
apontado=1
echo "nova-loja.sh: banco da loja em $banco; $ini aponta para ele."
echo "  Próximos passos (docs/installing.md):"
if [ $servidor = 1 ]; then
  echo "  - cada usuário da loja (no grupo $grupo, que lê o varejon.ini) e cada estação roda $bin/dbupgrader, que"
  echo "    confere o banco e abre o frontdesk; um só uplinker trabalha a fila (os outros dizem quem a tem);"
else
  echo "  - $bin/dbupgrader (confere o banco e abre o frontdesk), sempre por este usuário;"
fi
if [ $servidor = 1 ]; then
  quem="todo usuário do grupo $grupo, em toda estação"
else
  quem="quem o abrir"
fi
echo "  - o frontdesk deste sistema só substitui o programa principal da loja e não aplica NENHUMA das permissões que"
echo "    Usuários e Permissões guarda: roda sempre como o ADMIN (usuário 1, com todos os direitos) para $quem."
echo "    Ali se troca a senha do ADMIN (varejon) e se cadastram os usuários para o programa principal da loja, que as aplica;"
echo "  - no frontdesk, Configurações do Sistema (dados fiscais e certificado); o primeiro caixa abre com fundo 0,00"
echo "    (docs/install-several-users.md: \"A new shop's first cash fund\")."
