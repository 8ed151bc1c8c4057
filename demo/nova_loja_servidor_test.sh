#!/usr/bin/env bash
# scripts/nova-loja.sh on the server road, run by root (umask 022) against a
# Firebird server of the test's own, every file call traced:
# - no file that holds the shop's password is ever open to others, nor to a
#   group other than the shop's, from its creation on (demo/segredo_privado.py):
#   the new varejon.ini and the kept varejon.ini.anterior, also over an
#   earlier varejon.ini an older version left 0644;
# - --substituir on a server installation points it at the new database and
#   leaves no temporary file; a failure after the database was made says
#   which database was made, leaves the ini as it was and no temporary file;
# - a path where a database already is (another shop's) is refused as such,
#   never called made nor given to be dropped; a SIGTERM while the database
#   is made lets that step end and says which database was made;
# - two shops on one server get a Firebird user each: the second shop's
#   credentials do not open the first one's database, and what they still do
#   to it through the server's services is what the several-users guide says; an existing user is
#   taken only when asked (--usuario-existente), naming where it holds rights;
# - the listing that judges the installed programs (demo/listagem.py) sees an
#   ACL given to varejon.ini;
# - a default ACL on bin/ or on the folder above it (which would give its
#   entries to the new files, the password's among them) is refused before
#   anything is made, and the user it names reads no password;
# - a blank at either end of the server path is refused before anything is
#   made; a failure after the database was made names the Firebird user made
#   for it too;
# - killed by SIGKILL as the database is made, it leaves no password (SYSDBA's
#   nor the shop's) in any file, and its work folders are under TMPDIR.
# - an earlier varejon.ini whose [DBConfig] heading has an editor's
#   byte-order mark, blanks inside the brackets, a comment after them or lines
#   that end in a lone CR is
#   read as the programs read it: refused without --substituir, and replaced
#   in place with it (one [DBConfig], the new database the first DataBase).
# Needs root (strace of the whole script, a made-up group); skipped otherwise.
# Usage: nova_loja_servidor_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
fonte=$1
build=$2
. "$fonte/platform/testing/teste_de_root.sh"
teste_precisa_root "o grupo inventado e o rastro do script precisam de root"
teste_precisa strace isql-fb python3 fbsvcmgr
teste_raiz_com_servidor

GRUPO=46901
export GRUPO
# The made-up group has no name: the script's question whether it exists is told it does.
getent() { if [ "$1 $2" = "group $GRUPO" ]; then echo "varejon:x:$GRUPO:"; else command getent "$@"; fi; }
export -f getent
instala() {  # instala PREFIXO: a fresh installation, root's
  cmake --install "$build" --prefix "$1" > /dev/null || { echo "FALHOU: cmake --install $1"; exit 1; }
}
endereco() { echo "$FB_SERVIDOR_ENDERECO:$FB_SERVIDOR_DADOS/$1"; }
# nova_loja NOME [ARGS...]: the script as root with umask 022 and the server's
# administrator in the environment, traced; its output in $raiz/NOME.out, its status returned.
nova_loja() {
  local nome=$1
  shift
  (umask 022 && cd / && ISC_USER=SYSDBA ISC_PASSWORD=$FB_SERVIDOR_SENHA VAREJON_GRUPO=$GRUPO \
    strace -f -y -s 256 -qq -o "$raiz/$nome.rastro" -e trace=%file,umask,fchmod,fsetxattr,%process \
    bash "$fonte/scripts/nova-loja.sh" "$@") > "$raiz/$nome.out" 2>&1
}
julga() {  # julga NOME BIN: nothing in BIN ever open to others while it held the password
  python3 "$fonte/demo/segredo_privado.py" "$raiz/$1.rastro" 022 "$2" || falha "$1: $(cat "$raiz/$1.out")"
}
temporarios() { find "$1" -maxdepth 1 -name '.varejon.ini.*' -printf '%f '; }
ini_de() { tr -d '\r' < "$1/varejon.ini"; }
chave() { ini_de "$1" | sed -n "s/^$2=//p" | head -1; }
conta_empresas() {  # conta_empresas BANCO USUARIO SENHA: EMPRESA's rows as that user sees them
  printf 'SET HEADING OFF;\nSELECT COUNT(*) FROM EMPRESA;\n' |
    ISC_USER=$2 ISC_PASSWORD=$3 isql-fb -q -role 'RDB$ADMIN' "$1" 2>&1 | tr -d ' \n'
}

# ---- Shop 3: a new installation, then an earlier 0644 ini replaced -----------------
P3=$raiz/loja3
instala "$P3"
bin3=$P3/bin
nova_loja loja3 "$P3" "$(endereco loja3.fdb)" "Padaria Tres Ltda" 11222333000181 SP ||
  falha "nova-loja.sh da loja 3: $(cat "$raiz/loja3.out")"
julga loja3 "$bin3"
[ "$(stat -c '%a %u %g' "$bin3/varejon.ini")" = "640 0 $GRUPO" ] || falha "varejon.ini é $(stat -c '%a %u %g' "$bin3/varejon.ini")"
usuario3=$(chave "$bin3" User_Name)
senha3=$(chave "$bin3" Password)
[ "$usuario3" = VAREJON_LOJA3 ] || falha "o usuário da loja 3 é \"$usuario3\", não o do banco (VAREJON_LOJA3)"
[ "$(conta_empresas "$(endereco loja3.fdb)" "$usuario3" "$senha3")" = 1 ] || falha "o usuário da loja 3 não lê o banco dela"
grep -q "não aplica NENHUMA das permissões" "$raiz/loja3.out" || falha "nova-loja.sh não disse que o frontdesk não aplica as permissões: $(cat "$raiz/loja3.out")"

# --substituir over the ini an earlier version left open to everyone.
chmod 644 "$bin3/varejon.ini"
cp "$bin3/varejon.ini" "$raiz/ini3.antes"
nova_loja substituir "$P3" "$(endereco loja3b.fdb)" "Padaria Tres Ltda" 11222333000181 SP &&
  falha "nova-loja.sh trocou o banco sem --substituir"
nova_loja substituir --substituir "$P3" "$(endereco loja3b.fdb)" "Padaria Tres Ltda" 11222333000181 SP ||
  falha "nova-loja.sh --substituir no servidor: $(cat "$raiz/substituir.out")"
julga substituir "$bin3"
[ "$(chave "$bin3" DataBase)" = "$(endereco loja3b.fdb)" ] || falha "varejon.ini não aponta para loja3b.fdb: $(ini_de "$bin3")"
[ "$(chave "$bin3" PastaBackupServidor)" = /var/lib/firebird/3.0/backup ] || falha "PastaBackupServidor perdida: $(ini_de "$bin3")"
[ "$(grep -c '^PastaBackupServidor=' <(ini_de "$bin3"))" = 1 ] || falha "PastaBackupServidor repetida: $(ini_de "$bin3")"
cmp -s "$bin3/varejon.ini.anterior" "$raiz/ini3.antes" || falha "varejon.ini.anterior não é o ini anterior"
[ "$(stat -c '%a %u %g' "$bin3/varejon.ini.anterior")" = "640 0 $GRUPO" ] ||
  falha "varejon.ini.anterior é $(stat -c '%a %u %g' "$bin3/varejon.ini.anterior")"
[ -z "$(temporarios "$bin3")" ] || falha "ficaram em bin/: $(temporarios "$bin3")"

# A failure after the database was made: said, the ini as it was, nothing left behind.
mkdir "$raiz/falso"
printf '#!/bin/sh\necho "chgrp: recusado" >&2\nexit 1\n' > "$raiz/falso/chgrp"
chmod 755 "$raiz/falso/chgrp"
cp "$bin3/varejon.ini" "$raiz/ini3.antes"
(umask 022 && cd / && PATH=$raiz/falso:$PATH ISC_USER=SYSDBA ISC_PASSWORD=$FB_SERVIDOR_SENHA VAREJON_GRUPO=$GRUPO \
  bash "$fonte/scripts/nova-loja.sh" --substituir "$P3" "$(endereco loja3c.fdb)" "Padaria Tres Ltda" 11222333000181 SP) \
  > "$raiz/falha.out" 2>&1 && falha "nova-loja.sh disse sucesso com o chgrp recusado"
grep -qF "o banco $(endereco loja3c.fdb) foi criado" "$raiz/falha.out" || falha "a falha não diz qual banco foi criado: $(cat "$raiz/falha.out")"
cmp -s "$bin3/varejon.ini" "$raiz/ini3.antes" || falha "a falha mudou varejon.ini"
# The Firebird user made for that database stays too, with a password no file
# keeps: said, or the next run is refused for it with no word of why.
grep -qF "DROP USER VAREJON_LOJA3C" "$raiz/falha.out" || falha "a falha não diz que o usuário VAREJON_LOJA3C ficou: $(cat "$raiz/falha.out")"
[ -z "$(temporarios "$bin3")" ] || falha "a falha deixou em bin/: $(temporarios "$bin3")"

# ---- A path where a database already is: refused as such, never called made ------------
# (another shop's live database, by a copied line: told to drop it, its
# administrator would lose it).
P4=$raiz/loja4
instala "$P4"
VAREJON_USUARIO_BANCO=VAREJON_QUATRO nova_loja loja4 "$P4" "$(endereco loja3.fdb)" "Loja Quatro" 11222333000181 SP &&
  falha "nova-loja.sh disse sucesso sobre o banco existente da loja 3"
grep -qF "o banco $(endereco loja3.fdb) já existe no servidor; nada foi feito" "$raiz/loja4.out" ||
  falha "a recusa não diz que o banco já existe: $(cat "$raiz/loja4.out")"
! grep -q "foi criado\|DROP DATABASE" "$raiz/loja4.out" ||
  falha "nova-loja.sh disse ter criado o banco da loja 3 e mandou apagá-lo: $(cat "$raiz/loja4.out")"
[ "$(conta_empresas "$(endereco loja3.fdb)" "$usuario3" "$senha3")" = 1 ] || falha "o banco da loja 3 mudou"
[ ! -e "$P4/bin/varejon.ini" ] && [ -z "$(temporarios "$P4/bin")" ] || falha "recusado, ficaram arquivos em $P4/bin"

# ---- A blank at the end of the path (a copy-paste): refused before anything ----------------
# The server drops it and the programs read DataBase trimmed: the run would
# make and grant another name than the one it checks, then refuse, leaving a
# database and a user behind. A path that holds the number the script's own
# existence check asks the server for is a path like any other.
P12=$raiz/loja12
instala "$P12"
nova_loja loja12 "$P12" "$(endereco loja12.fdb) " "Loja Doze" 11222333000181 SP &&
  falha "nova-loja.sh aceitou um caminho com espaço no fim"
grep -qF "tem espaço no começo ou no fim" "$raiz/loja12.out" || falha "a recusa do espaço não diz por quê: $(cat "$raiz/loja12.out")"
[ ! -e "$FB_SERVIDOR_DADOS/loja12.fdb" ] || falha "com espaço no fim do caminho, o banco loja12.fdb foi criado"
ISC_USER=SYSDBA ISC_PASSWORD=$FB_SERVIDOR_SENHA fbsvcmgr "$FB_SERVIDOR_ENDERECO:service_mgr" action_display_user |
  grep -q "^VAREJON_LOJA12 " && falha "com espaço no fim do caminho, o usuário VAREJON_LOJA12 foi criado"
[ ! -e "$P12/bin/varejon.ini" ] && [ -z "$(temporarios "$P12/bin")" ] || falha "recusado, ficaram arquivos em $P12/bin"
nova_loja loja4321 "$P12" "$(endereco loja4321.fdb)" "Loja Doze" 11222333000181 SP ||
  falha "nova-loja.sh recusou o caminho novo loja4321.fdb: $(cat "$raiz/loja4321.out")"

# ---- Stopped by a signal (a closed terminal, a kill) while the database is made: the
# step under way ends first, then the script says what it made; nothing goes on after it.
P5=$raiz/loja5
instala "$P5"
(umask 022 && cd / && ISC_USER=SYSDBA ISC_PASSWORD=$FB_SERVIDOR_SENHA VAREJON_GRUPO=$GRUPO \
  exec bash "$fonte/scripts/nova-loja.sh" "$P5" "$(endereco loja5.fdb)" "Loja Cinco" 11222333000181 SP) \
  > "$raiz/loja5.out" 2>&1 &
pid5=$!
passo5() { pgrep -f "criar_banco.sh $(endereco loja5.fdb)" > /dev/null; }
for ((i = 0; i < 12000; i++)); do passo5 && break; kill -0 "$pid5" 2>/dev/null || break; sleep 0.05; done
passo5 || falha "o teste não viu nova-loja.sh criando o banco da loja 5: $(cat "$raiz/loja5.out")"
kill -TERM "$pid5"
wait "$pid5" && falha "nova-loja.sh parado por SIGTERM disse sucesso"
if passo5; then
  falha "nova-loja.sh parado por SIGTERM terminou com a criação do banco ainda em curso, sem dizer nada: $(cat "$raiz/loja5.out")"
  for ((i = 0; i < 12000; i++)); do passo5 || break; sleep 0.05; done
fi
if [ -e "$FB_SERVIDOR_DADOS/loja5.fdb" ]; then
  grep -qF "o banco $(endereco loja5.fdb) foi criado" "$raiz/loja5.out" ||
    falha "parado, nova-loja.sh não diz o banco que criou: $(cat "$raiz/loja5.out")"
fi
[ ! -e "$P5/bin/varejon.ini" ] && [ -z "$(temporarios "$P5/bin")" ] || falha "parado, ficaram arquivos em $P5/bin"

# ---- Shop 6 on the same server: a user of its own --------------------------------------
P6=$raiz/loja6
instala "$P6"
bin6=$P6/bin
nova_loja loja6 "$P6" "$(endereco loja6.fdb)" "Mercado Seis Ltda" 11444777000161 MG ||
  falha "nova-loja.sh da loja 6: $(cat "$raiz/loja6.out")"
usuario6=$(chave "$bin6" User_Name)
senha6=$(chave "$bin6" Password)
[ "$usuario6" != "$usuario3" ] || falha "as lojas 3 e 6 têm o mesmo usuário do Firebird: $usuario6"
[ "$(conta_empresas "$(endereco loja6.fdb)" "$usuario6" "$senha6")" = 1 ] || falha "o usuário da loja 6 não lê o banco dela"
[ "$(conta_empresas "$(endereco loja3.fdb)" "$usuario6" "$senha6")" != 1 ] || falha "com o varejon.ini da loja 6 se lê a EMPRESA da loja 3"

# What shop 6's credential still does to shop 3's database through the
# server's services, as the guide says it (no server setting of this Firebird
# stops it): the header is read; the data statistics and the backup are refused.
svc6() { env -u ISC_USER -u ISC_PASSWORD fbsvcmgr "$FB_SERVIDOR_ENDERECO:service_mgr" user "$usuario6" password "$senha6" "$@" 2>&1; }
cabecalho=$(svc6 action_db_stats dbname "$FB_SERVIDOR_DADOS/loja3.fdb" sts_hdr_pages)
grep -q "Database header page information" <<<"$cabecalho" || falha "o usuário da loja 6 não leu o cabeçalho da loja 3 (o guia diz que lê): $cabecalho"
registros=$(svc6 action_db_stats dbname "$FB_SERVIDOR_DADOS/loja3.fdb" sts_record_versions)
grep -q "SYSDBA or owner" <<<"$registros" || falha "o usuário da loja 6 leu as estatísticas de registros da loja 3: $registros"
copia=$(svc6 action_backup dbname "$FB_SERVIDOR_DADOS/loja3.fdb" bkp_file "$FB_SERVIDOR_COPIAS/loja3-pela-6.fbk")
[ ! -s "$FB_SERVIDOR_COPIAS/loja3-pela-6.fbk" ] || falha "o usuário da loja 6 copiou a loja 3: $copia"
for dito in sts_hdr_pages action_validate "one server holds one shop's databases"; do
  grep -qF "$dito" "$fonte/docs/install-several-users.md" || falha "docs/install-several-users.md não diz o que a credencial de uma loja faz ao banco de outra ($dito)"
done

# An existing user only when asked, naming where it holds rights.
P7=$raiz/loja7
instala "$P7"
VAREJON_USUARIO_BANCO=$usuario3 VAREJON_SENHA_BANCO=$senha3 nova_loja loja7 "$P7" "$(endereco loja7.fdb)" "Loja Sete" 11222333000181 SP &&
  falha "nova-loja.sh deu à loja 7 o usuário da loja 3 sem --usuario-existente"
grep -qF "o usuário $usuario3 já existe" "$raiz/loja7.out" && grep -qF "direitos em: $FB_SERVIDOR_DADOS/loja3.fdb" "$raiz/loja7.out" ||
  falha "a recusa não diz que $usuario3 existe e tem direitos em loja3.fdb: $(cat "$raiz/loja7.out")"
[ ! -e "$FB_SERVIDOR_DADOS/loja7.fdb" ] || falha "recusado, o banco da loja 7 foi criado"
[ ! -e "$P7/bin/varejon.ini" ] || falha "recusado, varejon.ini da loja 7 foi escrito"
VAREJON_USUARIO_BANCO=$usuario3 VAREJON_SENHA_BANCO=$senha3 nova_loja loja7 --usuario-existente "$P7" "$(endereco loja7.fdb)" "Loja Sete" 11222333000181 SP ||
  falha "nova-loja.sh --usuario-existente: $(cat "$raiz/loja7.out")"
grep -qF "direitos em: $FB_SERVIDOR_DADOS/loja3.fdb" "$raiz/loja7.out" || falha "--usuario-existente não nomeia os bancos do usuário: $(cat "$raiz/loja7.out")"
[ "$(chave "$P7/bin" User_Name)" = "$usuario3" ] || falha "a loja 7 não usa o usuário pedido"

# ---- A bin/ another account may write, or a varejon.ini that is a link: refused --------
P8=$raiz/loja8
instala "$P8"
chmod g+w "$P8/bin"
nova_loja loja8 "$P8" "$(endereco loja8.fdb)" "Loja Oito" 11222333000181 SP &&
  falha "nova-loja.sh gravou a senha num bin/ que o grupo grava"
grep -qF "fechada à escrita dos outros" "$raiz/loja8.out" || falha "a recusa do bin/ aberto não diz por quê: $(cat "$raiz/loja8.out")"
chmod g-w "$P8/bin"
(umask 077 && printf 'linha só do root\n' > "$raiz/alvo-root")
ln -s "$raiz/alvo-root" "$P8/bin/varejon.ini"
nova_loja loja8b "$P8" "$(endereco loja8.fdb)" "Loja Oito" 11222333000181 SP &&
  falha "nova-loja.sh seguiu um varejon.ini que é link"
grep -qF "é um link" "$raiz/loja8b.out" || falha "a recusa do link não diz por quê: $(cat "$raiz/loja8b.out")"
[ ! -e "$FB_SERVIDOR_DADOS/loja8.fdb" ] || falha "recusado, o banco da loja 8 foi criado"
[ "$(stat -c '%a %u' "$raiz/alvo-root")" = "600 0" ] && [ "$(cat "$raiz/alvo-root")" = "linha só do root" ] ||
  falha "o arquivo do root para onde o link apontava mudou"
[ -z "$(find "$P8/bin" -maxdepth 1 -name 'varejon.ini.anterior' -o -maxdepth 1 -name '.varejon.ini.*')" ] ||
  falha "recusado, ficaram arquivos em $P8/bin"

# ---- A default ACL on bin/, or on the folder above it before the install ----------------
# Its entries go to every file made in bin/, whatever the umask or mktemp's
# 0600, and a chmod 640 opens them: refused before anything is made, and the
# user the ACL names reads no file of bin/ that holds a password.
acl_padrao() {  # acl_padrao FOLDER: a default ACL that lets user 46999 read (and enter) what is made in FOLDER
  python3 - "$1" <<'PY2' || falha "a ACL padrão de teste não foi posta em $1"
import os, struct, sys
entradas = [(0x01, 7, 0xFFFFFFFF), (0x02, 5, 46999), (0x04, 5, 0xFFFFFFFF), (0x10, 5, 0xFFFFFFFF), (0x20, 5, 0xFFFFFFFF)]
os.setxattr(sys.argv[1], "system.posix_acl_default", struct.pack("<I", 2) + b"".join(struct.pack("<HHI", *e) for e in entradas))
PY2
}
for caso in bin acima; do
  P=$raiz/loja9$caso
  if [ $caso = acima ]; then
    mkdir -m 755 "$P"
    acl_padrao "$P"
    instala "$P"
  else
    instala "$P"
    acl_padrao "$P/bin"
  fi
  VAREJON_SENHA_BANCO=SenhaDaLoja9$caso nova_loja loja9$caso "$P" "$(endereco loja9$caso.fdb)" "Loja Nove" 11222333000181 SP &&
    falha "nova-loja.sh gravou a senha num bin/ com ACL padrão ($caso)"
  grep -qF "ACL padrão" "$raiz/loja9$caso.out" || falha "a recusa da ACL padrão ($caso) não diz por quê: $(cat "$raiz/loja9$caso.out")"
  [ ! -e "$FB_SERVIDOR_DADOS/loja9$caso.fdb" ] || falha "recusado, o banco loja9$caso foi criado"
  [ -z "$(temporarios "$P/bin")" ] || falha "a recusa ($caso) deixou em bin/: $(temporarios "$P/bin")"
  while IFS= read -r -d '' arquivo; do
    if grep -qs "SenhaDaLoja9$caso" "$arquivo" &&
      setpriv --reuid=46999 --regid=46999 --clear-groups cat "$arquivo" > /dev/null 2>&1; then
      falha "o usuário 46999 da ACL padrão ($caso) leu a senha da loja em $arquivo"
    fi
  done < <(find "$P/bin" -maxdepth 1 -type f -print0)
  # The listing with extended attributes: no ini there, or none with an ACL.
  python3 "$fonte/demo/listagem.py" "$P/bin" | grep "/varejon\.ini" | grep -q "posix_acl_access" &&
    falha "varejon.ini de loja9$caso tem ACL: $(python3 "$fonte/demo/listagem.py" "$P/bin" | grep "/varejon\.ini")"
done

# ---- Killed by SIGKILL while the database is made: no password left in any file ---------
# No trap runs on SIGKILL: whatever a file held then stays. The whole run is
# killed (its process group) as isql-fb starts making the database; neither
# SYSDBA's password nor the shop's is then in any file of TMPDIR (which the
# work folders honour), of /dev/shm, or of bin/.
P10=$raiz/loja10
instala "$P10"
mkdir -m 700 "$raiz/tmp" "$raiz/mata"
printf '#!/bin/sh\ncase " $* " in *" -bail "*) kill -KILL 0 ;; esac\nexec %q "$@"\n' "$(command -v isql-fb)" > "$raiz/mata/isql-fb"
chmod 755 "$raiz/mata/isql-fb"
(umask 022 && cd / && PATH=$raiz/mata:$PATH TMPDIR=$raiz/tmp ISC_USER=SYSDBA ISC_PASSWORD=$FB_SERVIDOR_SENHA \
  VAREJON_GRUPO=$GRUPO VAREJON_SENHA_BANCO=SenhaDaLoja10abc \
  setsid bash "$fonte/scripts/nova-loja.sh" "$P10" "$(endereco loja10.fdb)" "Loja Dez" 11222333000181 SP) > "$raiz/loja10.out" 2>&1
codigo=$?
[ $codigo = 137 ] || falha "nova-loja.sh não foi morto ao criar o banco (código $codigo): $(cat "$raiz/loja10.out")"
[ -n "$(find "$raiz/tmp" -mindepth 2 -maxdepth 2 -name travas)" ] || falha "a pasta de trabalho de criar_banco.sh não ficou em TMPDIR: $(find "$raiz/tmp")"
restos=$(grep -rlsF -e "$FB_SERVIDOR_SENHA" -e SenhaDaLoja10abc "$raiz/tmp" /dev/shm "$P10/bin")
[ -z "$restos" ] || falha "morto por SIGKILL, nova-loja.sh deixou uma senha em: $restos"

# ---- varejon.ini's heading read as the programs read it ----------------------------------
# An editor's byte-order mark, blanks inside the brackets, a comment after
# "]": the installation names a database all the same (refused without
# --substituir, nothing made), and --substituir leaves one [DBConfig] whose
# DataBase, the first the programs find, is the new database.
P11=$raiz/loja11
instala "$P11"
caso=0
# Lines that end in a lone CR (an old editor's) are lines to the programs too.
for caso_ini in '\xEF\xBB\xBF[DBConfig]|\r\n' '[ DBConfig ]|\r\n' '[dbconfig] ; da loja|\r\n' '[DBConfig]|\r'; do
  caso=$((caso + 1))
  cabecalho=${caso_ini%|*}
  fim=${caso_ini#*|}
  printf "$cabecalho$fim"'DataBase=/srv/varejon/dados/velho.gdb'"$fim"'User_Name=SYSDBA'"$fim"'[Instalacao]'"$fim"'PrazoPosseFila=4'"$fim" > "$P11/bin/varejon.ini"
  cp "$P11/bin/varejon.ini" "$raiz/ini11.antes"
  nova_loja loja11 "$P11" "$(endereco "loja11_$caso.fdb")" "Loja Onze" 11222333000181 SP &&
    falha "$cabecalho: nova-loja.sh não viu o banco que varejon.ini já nomeia: $(cat "$raiz/loja11.out")"
  grep -qF "já aponta para o banco /srv/varejon/dados/velho.gdb" "$raiz/loja11.out" ||
    falha "$cabecalho: a recusa não nomeia o banco: $(cat "$raiz/loja11.out")"
  [ ! -e "$FB_SERVIDOR_DADOS/loja11_$caso.fdb" ] && cmp -s "$P11/bin/varejon.ini" "$raiz/ini11.antes" ||
    falha "$cabecalho: recusado, nova-loja.sh fez o banco ou mudou varejon.ini"
  nova_loja loja11 --substituir "$P11" "$(endereco "loja11_$caso.fdb")" "Loja Onze" 11222333000181 SP ||
    falha "$cabecalho: nova-loja.sh --substituir: $(cat "$raiz/loja11.out")"
  secoes=$(LC_ALL=C sed $'1s/^\xEF\xBB\xBF//' "$P11/bin/varejon.ini" | grep -ci '^[[:space:]]*\[[[:space:]]*dbconfig[[:space:]]*\]')
  [ "$secoes" = 1 ] && [ "$(chave "$P11/bin" DataBase)" = "$(endereco "loja11_$caso.fdb")" ] &&
    ! LC_ALL=C grep -q $'\xEF\xBB\xBF' "$P11/bin/varejon.ini" ||
    falha "$cabecalho: varejon.ini não nomeia só o banco novo numa só [DBConfig]: $(ini_de "$P11/bin")"
  [ "$(chave "$P11/bin" PrazoPosseFila)" = 4 ] || falha "$cabecalho: as outras seções do varejon.ini se perderam: $(ini_de "$P11/bin")"
done

# ---- The judge's listing sees an ACL that lets someone else read the ini ---------------
antes=$(python3 "$fonte/demo/listagem.py" "$bin6")
python3 - "$bin6/varejon.ini" <<'PY' || falha "a ACL de teste não foi posta: o sistema de arquivos não aceita ACL"
import os, struct, sys
# POSIX ACL (xattr version 2): owner rw, user 46999 r, group r, mask r, other none.
entradas = [(0x01, 6, 0xFFFFFFFF), (0x02, 4, 46999), (0x04, 4, 0xFFFFFFFF), (0x10, 4, 0xFFFFFFFF), (0x20, 0, 0xFFFFFFFF)]
os.setxattr(sys.argv[1], "system.posix_acl_access", struct.pack("<I", 2) + b"".join(struct.pack("<HHI", *e) for e in entradas))
PY
depois=$(python3 "$fonte/demo/listagem.py" "$bin6")
[ "$antes" != "$depois" ] || falha "a listagem não mudou com uma ACL em varejon.ini"
exit $falhou
