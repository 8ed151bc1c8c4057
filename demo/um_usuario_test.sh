#!/usr/bin/env bash
# The one-user guide's road run as written by root for a made-up OS user
# (a uid with no account): the installation copied into place by that user,
# the shop's database made in the user's own folder, the first update. Every
# line must succeed, everything under the installation and the database
# folder is that user's, the folders no one else may write, and nothing of
# root's staging is left. Then the database left in backup mode (an update
# killed midway): dbupgrader's message and the guide's line that end it run
# as the database's owner, so root running them follows none of the links the
# user left in the engine's lock folder to a file of root's, and the line
# ends the mode. Needs root (the user is switched with setpriv); skipped otherwise.
# Usage: um_usuario_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
fonte=$1
build=$2
. "$fonte/platform/testing/teste_de_root.sh"
teste_precisa_root "um usuário do sistema inventado precisa de root (setpriv)"
teste_precisa setpriv isql-fb fbstat
raiz=$(mktemp -d)
chmod 755 "$raiz"
trap 'rm -rf "$raiz"' EXIT
U=46831
casa=$raiz/casa
install -d -o $U -g $U -m 700 "$casa"
# The source tree as the block expects it: build/, scripts/ and db/ here.
mkdir "$raiz/fonte"
for parte in scripts db platform; do ln -s "$fonte/$parte" "$raiz/fonte/$parte"; done
ln -s "$build" "$raiz/fonte/build"
. "$fonte/platform/testing/bloco_documentado.sh"
# The staging folder root makes, kept in the test's own folder.
export TMPDIR=$raiz/tmp
install -d -m 1777 "$TMPDIR"  # as /tmp is
substitutos=$(cat <<ROTEIRO
cd "$raiz/fonte"
runuser() {
  [ "\$1 \$2 \$3" = "-u $U --" ] || return 99
  shift 3
  # frontdesk, which the update opens at its end, stood in for.
  if [ "\$1" = "\$PREFIXO/bin/dbupgrader" ]; then
    mv "\$PREFIXO/bin/frontdesk" "\$PREFIXO/bin/frontdesk.real"
    printf '#!/bin/sh\ntouch "%s/frontdesk.iniciado"\n' "$casa" > "\$PREFIXO/bin/frontdesk"
    chmod 755 "\$PREFIXO/bin/frontdesk"; chown $U:$U "\$PREFIXO/bin/frontdesk"
  fi
  setpriv --reuid=$U --regid=$U --clear-groups --inh-caps=-all \
    env -i PATH=/usr/bin:/bin HOME=$casa QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 "\$@"
}
ROTEIRO
)
# As pasted into root's shell: one bash reading the block from a here-document.
bloco_preparado "$fonte" um-usuario "USUARIO=$U PREFIXO=$casa/varejon DADOS=$casa/varejon-dados" "$substitutos" > "$raiz/roda-bloco.sh" || exit 1
bash "$raiz/roda-bloco.sh" > "$raiz/bloco.out" 2>&1 || falha "o bloco de um usuário parou: $(tail -8 "$raiz/bloco.out")"
[ -z "$(find "$TMPDIR" -mindepth 1 -maxdepth 1)" ] || falha "o bloco de um usuário deixou a pasta de preparo: $(ls -A "$TMPDIR")"
P=$casa/varejon
DADOS=$casa/varejon-dados
[ -x "$P/bin/uplinker" ] || falha "a instalação não está em $P"
alheios=$(find "$P" "$DADOS" ! -user $U -printf '%p ' 2>/dev/null)
[ -z "$alheios" ] || falha "há na instalação ou nos dados o que não é do usuário: $alheios"
abertos=$(find "$P" "$DADOS" -type d -perm /022 -printf '%p ' 2>/dev/null)
[ -z "$abertos" ] || falha "pastas que outros podem mudar: $abertos"
[ "$(stat -c '%a' "$DADOS" 2>&1) $(stat -c '%a' "$DADOS/varejon.gdb" 2>&1)" = "700 600" ] ||
  falha "a pasta e o banco são $(stat -c '%a' "$DADOS" "$DADOS/varejon.gdb" 2>&1 | tr '\n' ' ')"
[ "$(stat -c '%a' "$P/bin/firebird/travas" 2>&1)" = 700 ] || falha "a pasta de travas é $(stat -c '%a' "$P/bin/firebird/travas" 2>&1)"
grep -aq '#SUCESSO#' "$P/bin/dbupgrader.log" 2>/dev/null || falha "dbupgrader não termina em #SUCESSO#: $(tail -3 "$P/bin/dbupgrader.log" 2>&1)"
[ -f "$casa/frontdesk.iniciado" ] || falha "dbupgrader não iniciou o frontdesk"
[ -z "$(ls -A "$TMPDIR")" ] || falha "a pasta de etapa do root ficou: $(ls -A "$TMPDIR")"

# ---- The backup mode ended as the database's owner, never as root ----------------------
como_usuario() {
  (cd / && setpriv --reuid=$U --regid=$U --clear-groups --inh-caps=-all \
    env -i PATH=/usr/bin:/bin HOME="$casa" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 "$@")
}
em_modo_copia() { fbstat -h "$DADOS/varejon.gdb" 2>/dev/null | grep -q '^[[:space:]]*Attributes.*backup'; }
for i in $(seq 4000); do echo "linha $i do arquivo só do root"; done > "$raiz/segredo-root"
chmod 600 "$raiz/segredo-root"
marca_segredo=$(sha256sum < "$raiz/segredo-root")
travas=$P/bin/firebird/travas
echo "ALTER DATABASE BEGIN BACKUP;" |
  como_usuario env FIREBIRD="$P/bin/firebird" FIREBIRD_LOCK="$travas" isql-fb -q -user SYSDBA "$DADOS/varejon.gdb" ||
  falha "o usuário não pôs o banco em modo de cópia"
em_modo_copia || falha "o banco não está em modo de cópia"
como_usuario sed -i 's/\r$//; /^Atualizar=/d; s/$/\r/' "$P/bin/varejon.ini"
como_usuario sh -c "printf 'Atualizar=1\r\n' >> '$P/bin/varejon.ini'"
como_usuario "$P/bin/dbupgrader" > "$raiz/modo.out" 2>&1 && falha "dbupgrader seguiu com o banco em modo de cópia"
linha_dbupgrader=$(grep -ao "echo 'ALTER DATABASE END BACKUP;' | .*" "$P/bin/dbupgrader.log" | tail -1 | tr -d '\r')
[[ $linha_dbupgrader == "echo 'ALTER DATABASE END BACKUP;' | runuser -u $U -- env FIREBIRD="* ]] ||
  falha "dbupgrader não manda encerrar o modo como o dono do banco: \"$linha_dbupgrader\""
grep -aq "como o usuário $U, dono do banco, nunca como outro usuário nem como root" "$P/bin/dbupgrader.log" ||
  falha "dbupgrader não diz quem encerra o modo de cópia: $(grep -a 'modo de cópia' "$P/bin/dbupgrader.log" | tail -1)"
# The guide's line, for this installation.
linha_leia_me=$(cat "$fonte"/docs/*.md | grep -o "\`echo 'ALTER DATABASE END BACKUP;' | runuser -u loja -- [^\`]*\`" | head -1 | tr -d '\`')
[ -n "$linha_leia_me" ] || falha "docs/ não dá a linha que encerra o modo de cópia como o dono do banco"
linha_leia_me=${linha_leia_me//\/home\/loja\/varejon-dados/$DADOS}
linha_leia_me=${linha_leia_me//\/home\/loja\/varejon/$P}
linha_leia_me=${linha_leia_me//runuser -u loja --/runuser -u $U --}
roda_como_root() {  # roda_como_root LINHA: root runs the line, runuser standing in for the made-up user
  cat > "$raiz/linha.sh" <<ROTEIRO
runuser() {
  [ "\$1 \$2 \$3" = "-u $U --" ] || return 99
  shift 3
  (cd / && setpriv --reuid=$U --regid=$U --clear-groups --inh-caps=-all env -i PATH=/usr/bin:/bin HOME=$casa LANG=C.UTF-8 "\$@")
}
$1
ROTEIRO
  (cd / && env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 bash "$raiz/linha.sh") > "$raiz/linha.out" 2>&1
}
# The user's links in the lock folder, by the engine's fixed names, to root's file.
for nome in fb12_trace fb_init fb_lock_mgr; do como_usuario ln -sf "$raiz/segredo-root" "$travas/$nome"; done
roda_como_root "$linha_leia_me"
[ "$(sha256sum < "$raiz/segredo-root")" = "$marca_segredo" ] || falha "a linha de docs/, rodada pelo root, escreveu o arquivo só do root"
roda_como_root "$linha_dbupgrader"
[ "$(sha256sum < "$raiz/segredo-root")" = "$marca_segredo" ] || falha "a linha do dbupgrader, rodada pelo root, escreveu o arquivo só do root"
# The user takes their links away: the line, run by root, ends the mode.
for nome in fb12_trace fb_init fb_lock_mgr; do como_usuario rm -f "$travas/$nome"; done
roda_como_root "$linha_dbupgrader" || falha "a linha do dbupgrader não rodou: $(cat "$raiz/linha.out")"
em_modo_copia && falha "a linha do dbupgrader, rodada pelo root, não encerrou o modo de cópia: $(cat "$raiz/linha.out")"
alheios=$(find "$P" "$DADOS" ! -user $U -printf '%p ' 2>/dev/null)
[ -z "$alheios" ] || falha "depois do modo de cópia, há na instalação ou nos dados o que não é do usuário: $alheios"
exit $falhou
