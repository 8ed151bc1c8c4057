#!/usr/bin/env bash
# The one-user guide's road run as written by root for a made-up OS user
# (a uid with no account): the installation copied into place by that user,
# the shop's database made in the user's own folder, the first update. Every
# line must succeed, everything under the installation and the database
# folder is that user's, the folders no one else may write, and nothing of
# root's staging is left. Needs root (the user is switched with setpriv);
# skipped otherwise.
# Usage: um_usuario_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
fonte=$1
build=$2
if [ "$(id -u)" != 0 ]; then
  echo "SKIPPED: um usuário do sistema inventado precisa de root (setpriv)"
  exit 77
fi
command -v setpriv >/dev/null || { echo "FALHOU: setpriv ausente"; exit 1; }
raiz=$(mktemp -d)
chmod 755 "$raiz"
trap 'rm -rf "$raiz"' EXIT
falhou=0
falha() { echo "FALHOU: $*"; falhou=1; }
U=46831
casa=$raiz/casa
install -d -o $U -g $U -m 700 "$casa"
# The source tree as the block expects it: build/, scripts/ and db/ here.
mkdir "$raiz/fonte"
for parte in scripts db platform; do ln -s "$fonte/$parte" "$raiz/fonte/$parte"; done
ln -s "$build" "$raiz/fonte/build"
. "$fonte/platform/testing/bloco_documentado.sh"
bloco_documentado "$fonte" um-usuario > "$raiz/bloco.sh" || exit 1
head -1 "$raiz/bloco.sh" | grep -q '^USUARIO=' || { echo "FALHOU: o bloco de um usuário não começa nomeando USUARIO"; exit 1; }
# The staging folder root makes, kept in the test's own folder.
export TMPDIR=$raiz/tmp
install -d -m 1777 "$TMPDIR"  # as /tmp is
cat > "$raiz/roda-bloco.sh" <<ROTEIRO
cd "$raiz/fonte"
USUARIO=$U PREFIXO=$casa/varejon DADOS=$casa/varejon-dados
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
tail -n +2 "$raiz/bloco.sh" >> "$raiz/roda-bloco.sh"
bash -e "$raiz/roda-bloco.sh" > "$raiz/bloco.out" 2>&1 || falha "o bloco de um usuário parou: $(tail -8 "$raiz/bloco.out")"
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
exit $falhou
