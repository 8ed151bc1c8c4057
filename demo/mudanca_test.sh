#!/usr/bin/env bash
# The guide's block that moves an installation of the old shared-group layout
# (2770 folders of the shop's group: the database folder, execucao/, the
# engine's lock folder) into a Firebird server (the test's own process), run
# by root as written, after members of the group prepared the installation:
# - the user who will run uplinker left a link, at the run-time folder the
#   block fills for them, to a folder of root's;
# - another member left links in the lock folder, by the engine's fixed
#   names, to a root-only file, and a link among uplinker's kept files to a
#   file of that user's;
# - another member put a link to a private database of someone outside the
#   shop in place of the shop's database.
# The block must stop before it copies someone else's database into the
# server, never change root's folder, leave no link in the lock folder or
# among the copied kept files; once the causes are put right it completes,
# and root's dbupgrader on the moved installation leaves the root-only file
# as it was. A database left in backup mode stops the block before the copy.
# The old varejon.ini spelt in other case and spacing, with an editor's
# byte-order mark and blanks inside the brackets, ends naming the server's
# database alone, in one [DBConfig]. The block is one here-document: pasted
# into root's interactive shell, its PARE (a group that does not exist) ends
# it with nothing changed. Another shop's database already at the server's
# path stops it before anything changes, that database untouched.
# An unread header (fbstat failing) stops the block before the copy too.
# A server path with a blank at its end or relative stops the block before
# anything changes, another shop's database at the name the server would open
# untouched; Ctrl+C during the copy leaves nothing in the server's folder.
# A default ACL on bin/ stops the block before anything changes. The
# completing run, over an earlier varejon.ini whose ACL lets another user
# read it, leaves that user unable to read the new one (and the listing with
# extended attributes shows no ACL on it). The completing run is traced: the shop user's password never lands in a
# file of bin/ others may read, not even for a moment, although the earlier
# version left varejon.ini 0644 (demo/segredo_privado.py); the server's
# administrator password is not left exported; the Firebird user is the
# database's own. Needs root (the users are switched with setpriv); skipped otherwise.
# Usage: mudanca_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
fonte=$1
build=$2
. "$fonte/platform/testing/teste_de_root.sh"
teste_precisa_root "usuários do sistema inventados precisam de root (setpriv)"
teste_precisa setpriv isql-fb python3 fuser strace fbstat
teste_raiz_com_servidor

GRUPO=46801
A=46811  # runs uplinker: USUARIO_UPLINKER
B=46812  # another member of the shop's group
C=46813  # outside the shop, with a private database
for u in $A $B $C; do
  install -d -o $u -g $u -m 700 "$raiz/casa-$u"
done
como() {  # como UID COMANDO...: as that user, the shop's group supplementary (not for C), from /
  local u=$1 grupos=$GRUPO
  shift
  [ "$u" = $C ] && grupos=$C
  (cd / && setpriv --reuid="$u" --regid="$u" --groups="$grupos" --inh-caps=-all \
    env -i PATH=/usr/bin:/bin HOME="$raiz/casa-$u" LANG=C.UTF-8 "$@")
}

# ---- An installation of the old layout ---------------------------------------------
P=$raiz/opt/varejon
DADOS=$raiz/srv/dados
install -d -m 755 "$raiz/opt" "$raiz/srv"
cmake --install "$build" --prefix "$P" > /dev/null || { echo "FALHOU: cmake --install"; exit 1; }
travas=$P/bin/firebird/travas
chgrp "$GRUPO" "$travas" && chmod 2770 "$travas"
install -d -g "$GRUPO" -m 2770 "$P/execucao" "$DADOS"
install -g "$GRUPO" -m 660 "$build/dbupdate/varejon.gdb" "$DADOS/varejon.gdb"
# Spelt as a shop may have edited it: the programs read names in any case and
# with blanks around "=".
# An editor's UTF-8 byte-order mark and blanks inside the brackets, which the
# programs skip too.
printf '\xEF\xBB\xBF[ dbconfig ]\r\nDataBase = %s\r\nUser_Name=SYSDBA\r\n[Instalacao]\r\nPastaExecucao = ../execucao\r\n' "$DADOS/varejon.gdb" > "$P/bin/varejon.ini"
# The earlier version left it readable by everyone.
chgrp "$GRUPO" "$P/bin/varejon.ini" && chmod 644 "$P/bin/varejon.ini"
# uplinker's kept files, as A's uplinker left them in the shared folder.
como $A bash -c "umask 007; printf '[Servicos]\r\nSyncSaib=1\r\n' > '$P/execucao/servicos_zozerirorad.ini'; echo '1;1' > '$P/execucao/omie_caixas_depositados.txt'"
# C's private database, and root's own file and folder.
install -d -o $C -g $C -m 700 "$raiz/casa-$C/dados"
como $C bash -c "umask 077; echo 'banco privado de C' > '$raiz/casa-$C/dados/privado.gdb'"
for i in $(seq 4000); do echo "linha $i do arquivo só do root"; done > "$raiz/segredo-root"
chmod 600 "$raiz/segredo-root"
marca_segredo=$(sha256sum < "$raiz/segredo-root")
install -d -m 755 "$raiz/pasta-root"

# ---- What the members left ---------------------------------------------------------
inst=$(echo "$P/bin" | sed 's|^/||; s|/|-|g')
upl=$raiz/casa-$A/.local/state/varejon/$inst
como $A bash -c "mkdir -p '$(dirname "$upl")' && ln -s '$raiz/pasta-root' '$upl'"
como $B ln -s "$raiz/segredo-root" "$travas/fb12_trace"
como $B ln -s "$raiz/segredo-root" "$travas/fb_init"
como $B bash -c "echo 'de B' > '$travas/fb_lock_de_b'"
echo "chave de A" > "$raiz/casa-$A/chave"; chown $A:$A "$raiz/casa-$A/chave"; chmod 600 "$raiz/casa-$A/chave"
como $B ln -s "$raiz/casa-$A/chave" "$P/execucao/uplinker.ini"
como $B bash -c "rm -f '$DADOS/varejon.gdb' && ln -s '$raiz/casa-$C/dados/privado.gdb' '$DADOS/varejon.gdb'"

# ---- The new version installed over it, then the guide's block as root --------------
cmake --install "$build" --prefix "$P" > /dev/null || { echo "FALHOU: cmake --install sobre a instalação antiga"; exit 1; }
. "$fonte/platform/testing/bloco_documentado.sh"
(umask 077 && printf 'ISC_USER=SYSDBA\nISC_PASSWORD=%s\n' "$FB_SERVIDOR_SENHA" > "$raiz/SYSDBA.password")
# The machine's server, package and accounts stand in: the test's server (which
# runs as root, its account) in place of Debian's, made-up users in place of names.
substitutos=$(cat <<ROTEIRO
apt-get() { :; }
systemctl() { return 1; }
service() { :; }
getent() {
  if [ "\$1 \$2" = "passwd $A" ]; then echo "a:x:$A:$A::$raiz/casa-$A:/bin/bash"
  elif [ "\$1 \$2" = "group $GRUPO" ]; then echo "varejon:x:$GRUPO:"
  else command getent "\$@"; fi
}
runuser() {
  [ "\$1 \$2 \$3" = "-u $A --" ] || return 99
  shift 3
  (cd / && setpriv --reuid=$A --regid=$A --groups=$GRUPO --inh-caps=-all env -i PATH=/usr/bin:/bin HOME=$raiz/casa-$A LANG=C.UTF-8 "\$@")
}
ROTEIRO
)
# The block as written: one here-document run by `bash -euo pipefail`, its
# first line's values the test's; the server administrator's password served
# the one command that needed it.
bloco_preparado "$fonte" mudanca "PREFIXO=$P GRUPO=$GRUPO DADOS=$DADOS USUARIO_UPLINKER=$A" "$substitutos" \
  '[ -z "${ISC_PASSWORD:-}" ] || { echo "FALHOU: a senha do SYSDBA ficou exportada"; exit 1; }' > "$raiz/roda-bloco.sh" || exit 1
sed -i -e "s|/etc/firebird/3.0/SYSDBA.password|$raiz/SYSDBA.password|g" \
  -e "s|localhost:|$FB_SERVIDOR_ENDERECO:|g" \
  -e "s|/var/lib/firebird/3.0/data/|$FB_SERVIDOR_DADOS/|g" \
  -e "s|/var/lib/firebird/3.0/backup|$FB_SERVIDOR_COPIAS|g" \
  -e "s|-o firebird -g firebird|-o root -g root|g" "$raiz/roda-bloco.sh"
bloco() {  # bloco N: the block run as written (umask 022), traced; its output in $raiz/bloco-N.out, its status returned
  (umask 022 && strace -f -y -s 256 -qq -o "$raiz/bloco-$1.rastro" -e trace=%file,umask,fchmod,fsetxattr,%process \
    bash "$raiz/roda-bloco.sh") > "$raiz/bloco-$1.out" 2>&1
}
modo_copia() {  # modo_copia BEGIN|END: the old database's backup mode, by root with a lock folder of its own
  mkdir -p -m 700 "$raiz/travas-teste"
  echo "ALTER DATABASE $1 BACKUP;" | FIREBIRD_LOCK=$raiz/travas-teste isql-fb -q -user SYSDBA "$DADOS/varejon.gdb"
}
pasta_root() { stat -c '%u %a' "$raiz/pasta-root"; ls -A "$raiz/pasta-root"; }
antes_root=$(pasta_root)

# 1: C's database in place of the shop's: stopped, nothing copied.
bloco 1 && falha "o bloco seguiu com um link no lugar do banco: $(cat "$raiz/bloco-1.out")"
grep -q "PARE: $DADOS/varejon.gdb não é um arquivo comum" "$raiz/bloco-1.out" ||
  falha "o bloco não disse por que parou: $(cat "$raiz/bloco-1.out")"
[ ! -e "$FB_SERVIDOR_DADOS/loja.fdb" ] || falha "o banco privado de C foi copiado para o servidor"
[ "$(pasta_root)" = "$antes_root" ] || falha "a pasta do root mudou: $(pasta_root)"
# The shop's database put back (as the shop keeps it).
rm "$DADOS/varejon.gdb"
install -g "$GRUPO" -m 660 "$build/dbupdate/varejon.gdb" "$DADOS/varejon.gdb"

# 2: A's link at the run-time folder: whatever the block does, root's folder is untouched.
bloco 2
[ "$(pasta_root)" = "$antes_root" ] || falha "a pasta do root mudou pelo link de A: $(pasta_root)"
# A puts their folder right.
como $A rm "$upl"
rm -f "$FB_SERVIDOR_DADOS/loja.fdb"

# The database left in backup mode: stopped before the copy, saying how to end the mode.
modo_copia BEGIN || falha "o banco antigo não entrou em modo de cópia"
bloco modo && falha "o bloco seguiu com o banco em modo de cópia"
grep -q "PARE: $DADOS/varejon.gdb está em modo de cópia" "$raiz/bloco-modo.out" && grep -qF "ALTER DATABASE END BACKUP" "$raiz/bloco-modo.out" ||
  falha "o bloco não disse que o banco está em modo de cópia: $(tail -3 "$raiz/bloco-modo.out")"
[ ! -e "$FB_SERVIDOR_DADOS/loja.fdb" ] || falha "o banco em modo de cópia foi copiado para o servidor"
# The header that says so unread (fbstat failing): stopped all the same, never copied unchecked.
sed '2a fbstat() { echo "fbstat: não abriu" >&2; return 1; }' "$raiz/roda-bloco.sh" > "$raiz/roda-bloco-fbstat.sh"
(umask 022 && bash "$raiz/roda-bloco-fbstat.sh") > "$raiz/bloco-fbstat.out" 2>&1 && falha "o bloco seguiu sem ler o cabeçalho do banco"
grep -qF "PARE: fbstat -h não leu o cabeçalho" "$raiz/bloco-fbstat.out" || falha "o bloco não disse que o cabeçalho não foi lido: $(tail -3 "$raiz/bloco-fbstat.out")"
[ ! -e "$FB_SERVIDOR_DADOS/loja.fdb" ] || falha "sem ler o cabeçalho, o banco em modo de cópia foi copiado para o servidor"
modo_copia END || falha "o modo de cópia do banco antigo não terminou"

# A group that does not exist (a typo), all else in order: stopped before anything changes, so
# the block can be run again whole once the name is right.
# Pasted into root's interactive shell (no `bash -e`; the terminal may
# not mark the paste), the PARE ends the block: nothing after it runs.
instalacao() { stat -c '%n %u %g %a' "$P/bin/varejon.ini" "$P/execucao" "$DADOS" "$travas"; ls -A "$P" "$(dirname "$DADOS")"; }
antes_colado=$(instalacao)
sed "2s/GRUPO=$GRUPO /GRUPO=grupo-que-nao-existe /" "$raiz/roda-bloco.sh" > "$raiz/roda-bloco-0.sh"
(umask 022 && cd / && bash --norc --noprofile -i < "$raiz/roda-bloco-0.sh") > "$raiz/bloco-0.out" 2>&1
grep -q "PARE: o grupo grupo-que-nao-existe ou o usuário $A não existe" "$raiz/bloco-0.out" ||
  falha "o bloco não disse que o grupo não existe: $(tail -3 "$raiz/bloco-0.out")"
[ ! -e "$FB_SERVIDOR_DADOS/loja.fdb" ] || falha "com o grupo errado, colado no shell, o banco foi copiado para o servidor"
[ "$(stat -c %a "$P/bin/varejon.ini")" = 644 ] || falha "com o grupo errado, varejon.ini mudou"
[ "$(instalacao)" = "$antes_colado" ] || falha "com o grupo errado, colado no shell, a instalação mudou: $(instalacao)"

# A folder the block closes is missing (its chown fails): stopped there, before
# the copy, never going on with the shop's folders still open to the group.
mv "$P/execucao" "$P/execucao.fora"
bloco sem-pasta && falha "o bloco seguiu sem poder fechar as pastas do grupo"
[ ! -e "$FB_SERVIDOR_DADOS/loja.fdb" ] || falha "sem poder fechar as pastas do grupo, o banco foi copiado para o servidor"
mv "$P/execucao.fora" "$P/execucao"
chown root:"$GRUPO" "$DADOS" "$travas" && chmod 2770 "$DADOS" "$travas"

# A default ACL on bin/ (a file made there takes its entries, whatever the
# umask): stopped before anything changes.
acl() {  # acl KIND PATH: an ACL of that kind (access, default) letting user 46999 read (and enter)
  python3 - "$1" "$2" <<'PY2' || falha "a ACL de teste ($1) não foi posta em $2"
import os, struct, sys
entradas = [(0x01, 7, 0xFFFFFFFF), (0x02, 5, 46999), (0x04, 5, 0xFFFFFFFF), (0x10, 5, 0xFFFFFFFF), (0x20, 5, 0xFFFFFFFF)]
os.setxattr(sys.argv[2], "system.posix_acl_" + sys.argv[1], struct.pack("<I", 2) + b"".join(struct.pack("<HHI", *e) for e in entradas))
PY2
}
acl default "$P/bin"
bloco acl && falha "o bloco seguiu com uma ACL padrão em bin/"
grep -qF "PARE: $P/bin tem uma ACL padrão" "$raiz/bloco-acl.out" || falha "o bloco não disse que bin/ tem uma ACL padrão: $(tail -3 "$raiz/bloco-acl.out")"
[ ! -e "$FB_SERVIDOR_DADOS/loja.fdb" ] || falha "com a ACL padrão em bin/ o banco foi copiado para o servidor"
[ -z "$(find "$P/bin" -maxdepth 1 -name '.varejon.ini.*')" ] || falha "a parada pela ACL deixou arquivos em bin/"
python3 -c 'import os, sys; os.removexattr(sys.argv[1], "system.posix_acl_default")' "$P/bin"

# Another shop's database already at the server's path (nova-loja.sh's
# default name): stopped before anything changes, that database untouched.
echo "banco de outra loja" > "$FB_SERVIDOR_DADOS/loja.fdb"
marca_outra=$(sha256sum < "$FB_SERVIDOR_DADOS/loja.fdb")
antes_existente=$(instalacao)
bloco existente && falha "o bloco seguiu com outro banco no caminho do servidor"
grep -qF "PARE: já existe $FB_SERVIDOR_DADOS/loja.fdb no servidor" "$raiz/bloco-existente.out" ||
  falha "o bloco não disse que o banco já existe no servidor: $(tail -3 "$raiz/bloco-existente.out")"
[ "$(sha256sum < "$FB_SERVIDOR_DADOS/loja.fdb")" = "$marca_outra" ] || falha "o banco de outra loja foi sobrescrito pela mudança"
[ "$(instalacao)" = "$antes_existente" ] || falha "com outro banco no servidor, o bloco mudou a instalação: $(instalacao)"
rm "$FB_SERVIDOR_DADOS/loja.fdb"

# The server's path typed with a blank at its end (inside the quotes), or
# relative: the server would open another file than the one the block
# checked — here another shop's live database at the trimmed name, or in the
# server's folder, where the shop's new user would get RDB$ADMIN. Stopped
# before anything changes, nothing copied, no right given in that database.
install -m 600 "$build/dbupdate/varejon.gdb" "$FB_SERVIDOR_DADOS/loja.fdb"
mkdir -m 700 "$raiz/vazia"
antes_caminho=$(instalacao)
caso=0
for banco in "\"$FB_SERVIDOR_DADOS/loja.fdb \"" loja.fdb; do
  caso=$((caso + 1))
  sed "s|^USUARIO_BANCO=VAREJON_LOJA BANCO=.*\$|USUARIO_BANCO=VAREJON_CAMINHO BANCO=$banco|" "$raiz/roda-bloco.sh" > "$raiz/roda-bloco-caminho.sh"
  (umask 022 && cd "$raiz/vazia" && bash "$raiz/roda-bloco-caminho.sh") > "$raiz/bloco-caminho-$caso.out" 2>&1 &&
    falha "o bloco seguiu com BANCO=$banco"
  grep -qF "PARE: BANCO deve ser o caminho completo" "$raiz/bloco-caminho-$caso.out" ||
    falha "o bloco não disse o que há com BANCO=$banco: $(tail -3 "$raiz/bloco-caminho-$caso.out")"
  [ "$(instalacao)" = "$antes_caminho" ] || falha "com BANCO=$banco, a instalação mudou: $(instalacao)"
  [ -z "$(ls -A "$raiz/vazia")" ] && [ "$(ls -A "$FB_SERVIDOR_DADOS")" = loja.fdb ] ||
    falha "com BANCO=$banco, o banco foi copiado: $(ls -A "$raiz/vazia" "$FB_SERVIDOR_DADOS")"
  direitos=$(printf "SET HEADING OFF;\nSELECT TRIM(RDB\$RELATION_NAME) FROM RDB\$USER_PRIVILEGES WHERE RDB\$USER = 'VAREJON_CAMINHO';\n" |
    ISC_USER=SYSDBA ISC_PASSWORD=$FB_SERVIDOR_SENHA isql-fb -q "$FB_SERVIDOR_ENDERECO:$FB_SERVIDOR_DADOS/loja.fdb" 2>&1 | tr -d ' \n')
  [ -z "$direitos" ] || falha "com BANCO=$banco, o usuário novo recebeu no banco da outra loja: $direitos"
done
rm "$FB_SERVIDOR_DADOS/loja.fdb"

# Ctrl+C while the database is copied into the server (the terminal's SIGINT
# to the whole block): nothing is left at the server's path nor in its
# folder, varejon.ini is as it was, and the block runs again whole (3).
printf 'install() { command install "$@"; ps -o pgid= -p $BASHPID > %q; sleep 600; }\n' "$raiz/copia-grupo" > "$raiz/parada.sh"
sed "2r $raiz/parada.sh" "$raiz/roda-bloco.sh" > "$raiz/roda-bloco-ctrlc.sh"
cp "$P/bin/varejon.ini" "$raiz/ini.antes-ctrlc"
(umask 022 && exec setsid bash "$raiz/roda-bloco-ctrlc.sh") > "$raiz/bloco-ctrlc.out" 2>&1 &
colado=$!
while [ ! -s "$raiz/copia-grupo" ] && kill -0 $colado 2>/dev/null; do sleep 0.1; done
[ -s "$raiz/copia-grupo" ] && kill -INT -- "-$(tr -d ' ' < "$raiz/copia-grupo")" ||
  falha "o bloco não chegou à cópia do banco: $(tail -3 "$raiz/bloco-ctrlc.out")"
wait $colado && falha "parado por Ctrl+C durante a cópia, o bloco terminou bem"
[ -z "$(ls -A "$FB_SERVIDOR_DADOS")" ] || falha "parado durante a cópia, ficou na pasta do servidor: $(ls -A "$FB_SERVIDOR_DADOS")"
cmp -s "$P/bin/varejon.ini" "$raiz/ini.antes-ctrlc" && [ -z "$(find "$P/bin" -maxdepth 1 -name '.varejon.ini.*')" ] ||
  falha "parado durante a cópia, varejon.ini mudou ou ficaram arquivos em bin/"

# 3: the block again, whole, over an earlier varejon.ini whose ACL lets
# another user read it (a chmod 640 on it would open that entry).
acl access "$P/bin/varejon.ini"
find "$P/bin" -maxdepth 1 -printf '%p %m\n' > "$raiz/bin.antes"
bloco 3 || falha "o bloco não terminou depois de tudo posto em ordem: $(cat "$raiz/bloco-3.out")"
python3 "$fonte/demo/segredo_privado.py" "$raiz/bloco-3.rastro" 022 --antes "$raiz/bin.antes" "$P/bin" || falha "o bloco abriu a senha da loja a outros"
grep -q "^User_Name=VAREJON_LOJA\$" <(tr -d '\r' < "$P/bin/varejon.ini") ||
  falha "varejon.ini não nomeia o usuário do banco (VAREJON_LOJA): $(tr -d '\r' < "$P/bin/varejon.ini")"
[ "$(pasta_root)" = "$antes_root" ] || falha "a pasta do root mudou: $(pasta_root)"
restos=$(find "$travas" -mindepth 1 \( -type l -o ! -user 0 \) -printf '%P ')
[ -z "$restos" ] || falha "a pasta de travas guarda o que os membros deixaram: $restos"
[ "$(stat -c '%u %a' "$travas")" = "0 700" ] || falha "a pasta de travas é $(stat -c '%u %a' "$travas")"
for pasta in "$P/execucao.antiga" "$DADOS.antiga"; do
  [ "$(stat -c '%u %a' "$pasta")" = "0 700" ] || falha "$pasta é $(stat -c '%u %a' "$pasta"), não fechada ao root"
done
[ -s "$FB_SERVIDOR_DADOS/loja.fdb" ] && ! grep -q 'banco privado de C' "$FB_SERVIDOR_DADOS/loja.fdb" ||
  falha "o servidor não tem o banco da loja"
[ "$(stat -c %U "$FB_SERVIDOR_DADOS/loja.fdb")" = root ] || falha "o banco não é da conta do servidor"
[ "$(stat -c '%a %U %g' "$P/bin/varejon.ini")" = "640 root $GRUPO" ] || falha "varejon.ini é $(stat -c '%a %U %g' "$P/bin/varejon.ini")"
setpriv --reuid=46999 --regid=46999 --clear-groups cat "$P/bin/varejon.ini" > /dev/null 2>&1 &&
  falha "o usuário 46999 da ACL do varejon.ini antigo lê o novo, com a senha"
python3 "$fonte/demo/listagem.py" "$P/bin" | grep "/varejon\.ini " | grep -q "posix_acl" &&
  falha "varejon.ini novo tem ACL: $(python3 "$fonte/demo/listagem.py" "$P/bin" | grep "/varejon\.ini ")"
grep -q "^DataBase=$FB_SERVIDOR_ENDERECO:$FB_SERVIDOR_DADOS/loja.fdb\$" <(tr -d '\r' < "$P/bin/varejon.ini") ||
  falha "varejon.ini não nomeia o banco do servidor: $(tr -d '\r' < "$P/bin/varejon.ini")"
[ "$(grep -ci '^[[:space:]]*database[[:space:]]*=' "$P/bin/varejon.ini")" = 1 ] && ! grep -qi '^[[:space:]]*PastaExecucao[[:space:]]*=' "$P/bin/varejon.ini" &&
  grep -q '^\[DBConfig\]' "$P/bin/varejon.ini" && [ "$(grep -ci '^[[:space:]]*\[[[:space:]]*dbconfig[[:space:]]*\]' "$P/bin/varejon.ini")" = 1 ] &&
  ! LC_ALL=C grep -q $'\xEF\xBB\xBF' "$P/bin/varejon.ini" ||
  falha "varejon.ini ainda nomeia o banco ou a pasta antigos: $(tr -d '\r' < "$P/bin/varejon.ini")"
[ "$(stat -c '%u %a' "$upl")" = "$A 700" ] || falha "a pasta de execução de A é $(stat -c '%u %a' "$upl" 2>&1)"
for f in servicos_zozerirorad.ini omie_caixas_depositados.txt; do
  [ -f "$upl/$f" ] && [ "$(stat -c %u "$upl/$f")" = $A ] || falha "$f não foi levado para a pasta de A"
done
ligacoes=$(find "$upl" -type l -printf '%P ')
[ -z "$ligacoes" ] || falha "ficaram links entre os arquivos guardados de A: $ligacoes"
[ "$(cat "$raiz/casa-$A/chave")" = "chave de A" ] || falha "o arquivo de A mudou"

# Root's dbupgrader on the moved installation (its own: root installed it),
# frontdesk stood in for: its embedded engine reads the update database with
# the lock folder that was emptied.
mv "$P/bin/frontdesk" "$P/bin/frontdesk.real"
printf '#!/bin/sh\ntouch "%s/frontdesk.iniciado"\n' "$raiz" > "$P/bin/frontdesk"
chmod 755 "$P/bin/frontdesk"
(cd / && env -i PATH=/usr/bin:/bin HOME=/root QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 \
  "$P/bin/dbupgrader") > "$raiz/dbupgrader.out" 2>&1 || falha "dbupgrader do root: $(tail -5 "$raiz/dbupgrader.out")"
[ -f "$raiz/frontdesk.iniciado" ] || falha "dbupgrader do root não iniciou o frontdesk: $(tail -5 "$raiz/dbupgrader.out")"
[ "$(sha256sum < "$raiz/segredo-root")" = "$marca_segredo" ] || falha "o arquivo só do root foi escrito pelo motor"
exit $falhou
