#!/usr/bin/env bash
# Several OS users and two workstations on one shop database served by a
# Firebird server (the test's own process, platform/testing/servidor_firebird.sh):
# the server guide's road run as written (its administrator block, then a
# second workstation's), two made-up shop users (uids with no account, the
# shop's group supplementary) who did not install:
# - one uplinker works the queue; every other start, on either workstation,
#   is refused naming the holder (user, machine, process) with exit code 3;
# - the lease is taken over after the holder is killed (SIGKILL) and after it
#   is stopped (SIGSTOP); the stopped one, resumed, ends by itself saying who
#   holds the queue now (exit code 5) and does nothing more;
# - frontdesk of both users at once;
# - dbupgrader by a user who did not install: its backup in the server's
#   backup folder, through the server;
# - the workstation's block stops, before the password reaches a file, on a
#   station whose bin/ carries a default ACL;
# - the workstation's block interrupted by Ctrl+C during the copy leaves the
#   earlier varejon.ini and no temporary file;
# - the shop's certificate, put by root in the machine's store as the guide
#   says, is found and chosen by a user who did not install;
# - no file of either installation changes (names, inodes, modes, owners,
#   sizes, hashes) and each user writes only in their own 0700 folder.
# Needs root (the users are switched with setpriv); skipped otherwise.
# Usage: servidor_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
fonte=$1
build=$2
. "$fonte/platform/testing/teste_de_root.sh"
teste_precisa_root "dois usuários do sistema precisam de root (setpriv)"
teste_precisa setpriv isql-fb python3 fbsvcmgr strace openssl
raiz=$(mktemp -d)
chmod 755 "$raiz"
. "$fonte/platform/testing/servidor_firebird.sh"
vivos=()
encerrar() {
  local pid
  for pid in "${vivos[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  servidor_firebird_para
  wait 2>/dev/null
  rm -rf "$raiz"
}
trap encerrar EXIT
servidor_firebird_inicia "$raiz/servidor" || { echo "FALHOU: o servidor de teste não começou"; exit 1; }

GRUPO=46701
A=46711
B=46712
. "$fonte/platform/testing/bloco_documentado.sh"
bloco() { bloco_documentado "$fonte" "$1"; }  # the block a guide marks "<!-- loja: NAME -->"
# The source tree as the blocks expect it: build/, scripts/ and db/ here.
mkdir "$raiz/fonte"
ln -s "$build" "$raiz/fonte/build"
ln -s "$fonte/scripts" "$raiz/fonte/scripts"
ln -s "$fonte/db" "$raiz/fonte/db"
ln -s "$fonte/platform" "$raiz/fonte/platform"
# The server's administrator password as Debian's package keeps it, for the test's server.
(umask 077 && printf 'ISC_USER=SYSDBA\nISC_PASSWORD=%s\n' "$FB_SERVIDOR_SENHA" > "$raiz/SYSDBA.password")

# ---- The guide's administrator block, then a workstation's ----------------------
# The machine's own server, package and accounts are the system's business:
# the test's server stands in, and the made-up group needs no name. The
# server administrator's password served its one command: the rest of the
# block (and every su or runuser after it) does not carry it on.
substitutos=$(cat <<ROTEIRO
apt-get() { :; }
systemctl() { return 1; }
service() { :; }
groupadd() { :; }
usermod() { :; }
getent() { if [ "\$1 \$2" = "group $GRUPO" ]; then echo "varejon:x:$GRUPO:"; else command getent "\$@"; fi; }
export -f getent
ROTEIRO
)
bloco_preparado "$fonte" servidor-administrador \
  "PREFIXO=$(printf %q "$raiz/estacao1") GRUPO=$GRUPO BANCO=$FB_SERVIDOR_ENDERECO:$FB_SERVIDOR_DADOS/loja.fdb" "$substitutos" \
  '[ -z "${ISC_PASSWORD:-}" ] || { echo "FALHOU: o bloco do administrador deixou a senha do SYSDBA exportada"; exit 1; }' |
  sed "s|/etc/firebird/3.0/SYSDBA.password|$raiz/SYSDBA.password|" > "$raiz/administrador.sh" || exit 1
(cd "$raiz/fonte" && bash "$raiz/administrador.sh") > "$raiz/administrador.out" 2>&1 ||
  { cat "$raiz/administrador.out"; echo "FALHOU: o bloco do administrador do guia"; exit 1; }
bin1=$raiz/estacao1/bin
ini=$bin1/varejon.ini
[ "$(stat -c '%a %U %g' "$ini")" = "640 root $GRUPO" ] || falha "varejon.ini é $(stat -c '%a %U %g' "$ini"), não 640 root $GRUPO"
grep -q '^RoleName=RDB\$ADMIN' <(tr -d '\r' < "$ini") || falha "varejon.ini sem RoleName=RDB\$ADMIN: $(tr -d '\r' < "$ini")"
[ "$(stat -c %U "$FB_SERVIDOR_DADOS/loja.fdb")" = root ] || falha "o banco não é da conta do servidor"
# The test's bound and the test server's backup folder.
sed -i "s|^PastaBackupServidor=.*|PastaBackupServidor=$FB_SERVIDOR_COPIAS\r|" "$ini"
printf '[Instalacao]\r\nPrazoPosseFila=4\r\n' >> "$ini"
# The workstation: its own installation, with the varejon.ini an earlier
# version left open to everyone, then the server's ini taken as the guide
# says, by root (umask 022), every file call traced: the password never in a
# file of bin/ others may read, not even for a moment (demo/segredo_privado.py).
cmake --install "$build" --prefix "$raiz/estacao2" > /dev/null || { echo "FALHOU: cmake --install da estação 2"; exit 1; }
bin2=$raiz/estacao2/bin
printf '[DBConfig]\r\nDataBase=/srv/varejon/dados/varejon.gdb\r\nUser_Name=SYSDBA\r\n' > "$bin2/varejon.ini"
chmod 644 "$bin2/varejon.ini"
estacao() {  # estacao PREFIXO SCP: the station's block as pasted, with that installation and a stand-in for scp
  bloco_preparado "$fonte" servidor-estacao "PREFIXO=$(printf %q "$1") GRUPO=$GRUPO SERVIDOR=127.0.0.1" "$2"
}
estacao "$raiz/estacao2" "scp() { cp $(printf %q "$ini") \"\$2\"; }" > "$raiz/roda-estacao.sh" || exit 1
# Pasted as written (no `bash -e`), a copy that fails, or a server's ini
# that names the database on neither localhost nor the server, stops the
# block: the earlier varejon.ini stays as it was, no temporary file left.
cp "$bin2/varejon.ini" "$raiz/ini2.antes"
printf '[DBConfig]\r\nDataBase=outro-servidor:/srv/loja.fdb\r\nPassword=x\r\n' > "$raiz/ini-outro-host"
for caso in "scp() { echo 'ssh: connect to host 127.0.0.1 port 22: Connection refused' >&2; return 1; }" \
            "scp() { cp $(printf %q "$raiz/ini-outro-host") \"\$2\"; }"; do
  estacao "$raiz/estacao2" "$caso" > "$raiz/estacao-falha.sh" || exit 1
  (umask 022 && bash "$raiz/estacao-falha.sh") > "$raiz/estacao-falha.out" 2>&1
  cmp -s "$bin2/varejon.ini" "$raiz/ini2.antes" && [ "$(stat -c %a "$bin2/varejon.ini")" = 644 ] ||
    falha "o bloco da estação, com \"${caso%%\{*}\" falhando, trocou varejon.ini: $(tr -d '\r' < "$bin2/varejon.ini" | head -3)"
  grep -q "^PARE:" "$raiz/estacao-falha.out" || falha "o bloco da estação falhou calado: $(cat "$raiz/estacao-falha.out")"
  [ -z "$(find "$bin2" -maxdepth 1 -name '.varejon.ini.*')" ] || falha "o bloco da estação que falhou deixou arquivos em $bin2"
done
# Ctrl+C while the copy runs (the terminal's SIGINT to the whole block):
# the block ends, the earlier varejon.ini stays, no temporary file with the
# shop's password is left in bin/.
estacao "$raiz/estacao2" "scp() { cp $(printf %q "$ini") \"\$2\"; ps -o pgid= -p \$BASHPID > $(printf %q "$raiz/scp-grupo"); sleep 600; }" > "$raiz/estacao-ctrlc.sh" || exit 1
rm -f "$raiz/scp-grupo"
(umask 022 && exec setsid bash "$raiz/estacao-ctrlc.sh") > "$raiz/estacao-ctrlc.out" 2>&1 &
colado=$!
while [ ! -s "$raiz/scp-grupo" ] && kill -0 $colado 2>/dev/null; do sleep 0.1; done
[ -s "$raiz/scp-grupo" ] && kill -INT -- "-$(tr -d ' ' < "$raiz/scp-grupo")"
wait $colado && falha "o bloco da estação interrompido no meio da cópia terminou com sucesso"
cmp -s "$bin2/varejon.ini" "$raiz/ini2.antes" || falha "o bloco da estação interrompido trocou varejon.ini"
[ -z "$(find "$bin2" -maxdepth 1 -name '.varejon.ini.*')" ] ||
  falha "o bloco da estação interrompido (Ctrl+C) deixou em $bin2: $(find "$bin2" -maxdepth 1 -name '.varejon.ini.*')"
find "$bin2" -maxdepth 1 -printf '%p %m\n' > "$raiz/estacao.antes"
(umask 022 && strace -f -y -s 256 -qq -o "$raiz/estacao.rastro" -e trace=%file,umask,fchmod,fsetxattr,%process \
  bash "$raiz/roda-estacao.sh") > "$raiz/estacao.out" 2>&1 || { cat "$raiz/estacao.out"; falha "o bloco da estação do guia"; }
python3 "$fonte/demo/segredo_privado.py" "$raiz/estacao.rastro" 022 --antes "$raiz/estacao.antes" "$bin2" || falha "o bloco da estação do guia abriu a senha a outros"
[ "$(stat -c '%a %U %g' "$bin2/varejon.ini")" = "640 root $GRUPO" ] || falha "varejon.ini da estação é $(stat -c '%a %U %g' "$bin2/varejon.ini")"
cmp -s "$ini" "$bin2/varejon.ini" || falha "varejon.ini da estação não é o do servidor: $(tr -d '\r' < "$bin2/varejon.ini")"
[ -z "$(find "$bin2" -maxdepth 1 -name '.varejon.ini.*')" ] || falha "o bloco da estação deixou arquivos em $bin2"
# A station whose bin/ has a default ACL letting user 46999 read (and enter)
# what is made there: the block stops before the password reaches a file,
# and the earlier varejon.ini stays.
cmake --install "$build" --prefix "$raiz/estacao3" > /dev/null || { echo "FALHOU: cmake --install da estação 3"; exit 1; }
bin3=$raiz/estacao3/bin
printf '[DBConfig]\r\nDataBase=/srv/varejon/dados/varejon.gdb\r\nUser_Name=SYSDBA\r\n' > "$bin3/varejon.ini"
cp "$bin3/varejon.ini" "$raiz/estacao3.antes"
python3 - "$bin3" <<'PY2' || falha "a ACL padrão de teste não foi posta em $bin3"
import os, struct, sys
entradas = [(0x01, 7, 0xFFFFFFFF), (0x02, 5, 46999), (0x04, 5, 0xFFFFFFFF), (0x10, 5, 0xFFFFFFFF), (0x20, 5, 0xFFFFFFFF)]
os.setxattr(sys.argv[1], "system.posix_acl_default", struct.pack("<I", 2) + b"".join(struct.pack("<HHI", *e) for e in entradas))
PY2
estacao "$raiz/estacao3" "scp() { cp $(printf %q "$ini") \"\$2\"; }" > "$raiz/roda-estacao3.sh" || exit 1
(umask 022 && bash "$raiz/roda-estacao3.sh") > "$raiz/estacao3.out" 2>&1 && falha "o bloco da estação seguiu com uma ACL padrão em bin/"
grep -qF "PARE: $raiz/estacao3/bin tem uma ACL padrão" "$raiz/estacao3.out" || falha "o bloco da estação não disse que bin/ tem uma ACL padrão: $(cat "$raiz/estacao3.out")"
cmp -s "$bin3/varejon.ini" "$raiz/estacao3.antes" || falha "parado pela ACL, o bloco da estação mudou varejon.ini"
[ -z "$(find "$bin3" -maxdepth 1 -name '.varejon.ini.*')" ] || falha "parado pela ACL, o bloco da estação deixou arquivos em $bin3"
while IFS= read -r -d '' arquivo; do
  if grep -qs "^Password=" "$arquivo" && setpriv --reuid=46999 --regid=46999 --clear-groups cat "$arquivo" > /dev/null 2>&1; then
    falha "o usuário 46999 da ACL padrão leu a senha da loja em $arquivo"
  fi
done < <(find "$bin3" -maxdepth 1 -type f -print0)

# ---- The shop's users ----------------------------------------------------------------
for u in $A $B; do
  mkdir -p "$raiz/casa-$u"
  chown "$u:$u" "$raiz/casa-$u"
  chmod 700 "$raiz/casa-$u"
done
como_exec() {  # como_exec UID COMANDO...: becomes the program as that user (call it in a subshell or with &)
  local u=$1
  shift
  cd / || return 1
  exec setpriv --reuid="$u" --regid="$u" --groups="$GRUPO" --inh-caps=-all \
    env -i PATH=/usr/bin:/bin HOME="$raiz/casa-$u" QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
    LANG=C.UTF-8 bash -c 'umask 022; exec "$@"' _ "$@"
}
como() { (como_exec "$@"); }  # como UID COMANDO...: as that user, the shop's group supplementary, from /
execucao() {  # execucao UID BIN: the user's own run-time folder for those programs
  echo "$raiz/casa-$1/.local/state/varejon/$(echo "$2" | sed 's|^/||; s|/|-|g')"
}
log_de() { iconv -f WINDOWS-1252 -t UTF-8 "$(execucao "$1" "$2")/log_zozerirorad.txt" 2>/dev/null; }
espera_log() {  # espera_log UID BIN PID TEXTO: until the log holds TEXTO (false if PID ended first)
  local i
  for ((i = 0; i < 12000; i++)); do
    log_de "$1" "$2" | grep -qF "$4" && return 0
    kill -0 "$3" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}
listagem() {
  python3 "$fonte/demo/listagem.py" --sem-conteudo 'loja.fdb' "$raiz/estacao1" "$raiz/estacao2" "$FB_SERVIDOR_DADOS"
}
compara() {  # compara FASE: nothing of the installations or the server's data folder changed since `listagem`
  listagem > "$raiz/depois.txt"
  diff "$raiz/antes.txt" "$raiz/depois.txt" > "$raiz/diferencas.txt" ||
    falha "$1: a instalação ou a pasta do servidor mudou: $(head -20 "$raiz/diferencas.txt")"
}
listagem > "$raiz/antes.txt"

# Each user saved NFC-e sending on (a start with no service on leaves the
# queue to others); the new shop has no note to send.
for u in $A $B; do
  for b in "$bin1" "$bin2"; do
    como "$u" bash -c 'mkdir -p -m 700 "$1" && printf "[START]\r\nEnvioNFCE=1\r\n" > "$1/servicos_zozerirorad.ini"' _ \
      "$(execucao "$u" "$b")" || falha "as escolhas de início de $u em $b"
  done
done

# ---- One transmitter; every other start refused, naming it ---------------------------
como_exec $A "$bin1/uplinker" > "$raiz/uplinker-a.out" 2>&1 &
pid_a=$!
vivos+=("$pid_a")
espera_log $A "$bin1" "$pid_a" "Fila de transmissão tomada" ||
  { cat "$raiz/uplinker-a.out"; falha "o uplinker de A não tomou a fila"; }
for caso in "$B $bin2" "$B $bin1" "$A $bin2"; do
  read -r u b <<<"$caso"
  como "$u" "$b/uplinker" > "$raiz/recusa.out" 2>&1
  codigo=$?
  [ $codigo = 3 ] || falha "o uplinker de $u em $b terminou com $codigo, não 3: $(cat "$raiz/recusa.out")"
  grep -qF "o usuário $A na máquina $(hostname) (processo $pid_a), desde " "$raiz/recusa.out" ||
    falha "a recusa de $u não nomeia quem tem a fila: $(cat "$raiz/recusa.out")"
  log_de "$u" "$b" | grep -qF "(processo $pid_a)" || falha "o log de $u em $b não nomeia quem tem a fila"
done

# ---- frontdesk of both users at once --------------------------------------------------
como_exec $A "$bin1/frontdesk" --percorrer-menu 1 > "$raiz/frontdesk-a.out" 2>&1 &
pf_a=$!
como_exec $B "$bin2/frontdesk" --percorrer-menu 1 > "$raiz/frontdesk-b.out" 2>&1 &
pf_b=$!
wait $pf_a
wait $pf_b
# A new shop has no NF-e certificate nor service-order phases yet: the NF-e
# and service-order forms' boxes say so, and those are the only errors a form
# may show; every form opened for both.
for u in a b; do
  formularios=$(grep -c "^form"$'\t' "$raiz/frontdesk-$u.out")
  outros=$(grep "^form"$'\t' "$raiz/frontdesk-$u.out" | grep $'\t'"ERRO"$'\t' |
           grep -v "certificado digital\|Fase do tipo ANDAMENTO")
  [ "$formularios" -ge 5 ] && [ -z "$outros" ] ||
    { tail -5 "$raiz/frontdesk-$u.out"; falha "frontdesk de $u: $formularios formulários; erros: $outros"; }
done
compara "uplinker e frontdesk dos dois usuários"

# ---- dbupgrader by a user who did not install: the backup through the server ---------
mv "$bin2/frontdesk" "$bin2/frontdesk.real"
printf '#!/bin/sh\ntouch "%s/casa-%s/frontdesk.iniciado"\n' "$raiz" "$B" > "$bin2/frontdesk"
chmod 755 "$bin2/frontdesk"
sed -i 's/\r$//; /^Atualizar=/d; s/$/\r/' "$bin2/varejon.ini"
printf 'Atualizar=1\r\n' >> "$bin2/varejon.ini"
listagem > "$raiz/antes.txt"
como $B "$bin2/dbupgrader" > "$raiz/dbupgrader.out" 2>&1 || falha "dbupgrader de B: $(tail -5 "$raiz/dbupgrader.out")"
registro=$(execucao $B "$bin2")/dbupgrader.log
grep -aq '#SUCESSO#' "$registro" 2>/dev/null || falha "dbupgrader de B não termina em #SUCESSO#: $(tail -5 "$registro" 2>&1)"
copia=$(grep -ao "Cópia de segurança do banco de dados: .*" "$registro" | tail -1 | sed 's/.*: //; s/\r$//')
[[ $copia == "$FB_SERVIDOR_ENDERECO:$FB_SERVIDOR_COPIAS/varejon_"*.fbk ]] ||
  falha "o registro não diz a cópia na pasta do servidor: \"$copia\""
arquivo=${copia#*:}
[ -s "$arquivo" ] && [ "$(stat -c %U "$arquivo")" = root ] ||
  falha "a cópia $arquivo não foi gravada pela conta do servidor"
[ -f "$raiz/casa-$B/frontdesk.iniciado" ] || falha "dbupgrader de B não iniciou o frontdesk"
compara "dbupgrader de B"
mv -f "$bin2/frontdesk.real" "$bin2/frontdesk"
listagem > "$raiz/antes.txt"

# ---- The holder killed: the lease taken over once stale -------------------------------
toma() {  # toma UID BIN: starts uplinker until it holds the queue; its pid in $tomou
  local tentativa pid codigo
  tomou=
  for ((tentativa = 0; tentativa < 200; tentativa++)); do
    como_exec "$1" "$2/uplinker" > "$raiz/toma-$1.out" 2>&1 &
    pid=$!
    vivos+=("$pid")
    if espera_log "$1" "$2" "$pid" "(processo $pid)" && log_de "$1" "$2" | grep -qF "Fila de transmissão tomada por o usuário $1 na máquina $(hostname) (processo $pid)"; then
      tomou=$pid
      return 0
    fi
    wait "$pid"
    codigo=$?
    [ $codigo = 3 ] || { cat "$raiz/toma-$1.out"; return 1; }
    sleep 0.5
  done
  return 1
}
kill -KILL "$pid_a"
wait "$pid_a" 2>/dev/null
toma $B "$bin2" || falha "B não tomou a fila depois de A morto"
pid_b=$tomou

# ---- The holder stopped: taken over; resumed, it ends and does nothing more -----------
kill -STOP "$pid_b"
toma $A "$bin1" || falha "A não tomou a fila com B parado"
pid_a=$tomou
antes_b=$(log_de $B "$bin2" | wc -c)
kill -CONT "$pid_b"
wait "$pid_b"
codigo=$?
[ $codigo = 5 ] || falha "B, retomado, terminou com $codigo, não 5"
depois_b=$(log_de $B "$bin2" | tail -c +"$((antes_b + 1))")
grep -qF "passou a outro uplinker" <<<"$depois_b" || falha "B, retomado, não disse que perdeu a fila: $depois_b"
grep -qF "o usuário $A na máquina $(hostname) (processo $pid_a)" <<<"$depois_b" ||
  falha "B, retomado, não nomeia quem tem a fila: $depois_b"
# A goes on, and closes in order.
kill -0 "$pid_a" 2>/dev/null || falha "A parou quando B voltou"
kill -TERM "$pid_a"
wait "$pid_a" || falha "A não fechou em ordem"
livre=$(echo "SET HEADING OFF; SELECT COALESCE(UPPS_DETENTOR, 'livre') FROM UPLINKER_POSSE_SERVICO WHERE UPPS_SERVICO = 'NFCE';" |
        ISC_USER=SYSDBA ISC_PASSWORD=$FB_SERVIDOR_SENHA isql-fb -q "$FB_SERVIDOR_ENDERECO:$FB_SERVIDOR_DADOS/loja.fdb" | tr -d ' \n')
[ "$livre" = livre ] || falha "o envio de NFC-e ficou com \"$livre\" depois que A fechou"

# ---- Nothing of either installation changed; each user wrote only in their own folder --
compara "a fila tomada e retomada"
estranhos=$(find "$raiz/estacao1" "$raiz/estacao2" "$FB_SERVIDOR_DADOS" \( -user $A -o -user $B \) -print)
[ -z "$estranhos" ] || falha "os usuários da loja deixaram arquivos na instalação ou no servidor: $estranhos"
for u in $A $B; do
  for b in "$bin1" "$bin2"; do
    pasta=$(execucao "$u" "$b")
    [ -d "$pasta" ] || continue
    [ "$(stat -c '%a %u' "$pasta")" = "700 $u" ] || falha "$pasta é $(stat -c '%a %u' "$pasta")"
  done
done

# ---- The shop's certificate: put once by root in the machine's store, chosen by a user ---
# The guide's block as root pastes it, then A (who did not install) chooses
# the certificate in the settings through frontdesk's window: the programs of
# every user find it, and A writes nothing in the installation.
mkdir -m 700 "$raiz/certificado"
openssl req -x509 -newkey rsa:2048 -nodes -subj "/CN=PADARIA EXEMPLO LTDA:11222333000181" -days 30 \
  -keyout "$raiz/certificado/chave.pem" -out "$raiz/certificado/certificado.pem" > /dev/null 2>&1 &&
  openssl pkcs12 -export -inkey "$raiz/certificado/chave.pem" -in "$raiz/certificado/certificado.pem" \
    -passout pass:senha-da-loja -out "$raiz/certificado/loja.pfx" || falha "o certificado de teste não foi feito"
serie=$(openssl x509 -in "$raiz/certificado/certificado.pem" -noout -serial | sed 's/^serial=0*//')
bloco_preparado "$fonte" certificado-maquina \
  "PREFIXO=$(printf %q "$raiz/estacao1") GRUPO=$GRUPO PFX=$(printf %q "$raiz/certificado/loja.pfx")" > "$raiz/certificado.sh" || exit 1
(umask 022 && bash "$raiz/certificado.sh") > "$raiz/certificado.out" 2>&1 ||
  falha "o bloco do certificado da máquina: $(cat "$raiz/certificado.out")"
[ "$(stat -c '%a %U %g' "$bin1/Certificados/LocalMachine/My/loja.pfx")" = "640 root $GRUPO" ] ||
  falha "o certificado da máquina é $(stat -c '%a %U %g' "$bin1/Certificados/LocalMachine/My/loja.pfx")"
como $A "$bin1/frontdesk" --roteiro "$fonte/demo/certificado_da_maquina.roteiro" --fotos "$raiz/casa-$A/fotos" \
  > "$raiz/certificado-a.out" 2>&1 || { grep -v "^passo" "$raiz/certificado-a.out" | tail -8; falha "A não escolheu o certificado da máquina"; }
escolhido=$(echo "SET HEADING OFF; SELECT CNFE_CERTIFICADO_SERIE FROM CONF_NFE;" |
            ISC_USER=SYSDBA ISC_PASSWORD=$FB_SERVIDOR_SENHA isql-fb -q "$FB_SERVIDOR_ENDERECO:$FB_SERVIDOR_DADOS/loja.fdb" |
            tr -d ' \n' | sed 's/^0*//')
[ -n "$serie" ] && [ "$escolhido" = "$serie" ] || falha "as configurações de A guardaram o certificado \"$escolhido\", não \"$serie\""
estranhos=$(find "$raiz/estacao1" -user $A -print)
[ -z "$estranhos" ] || falha "A deixou arquivos na instalação ao escolher o certificado: $estranhos"
exit $falhou
