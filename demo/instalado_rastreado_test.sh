#!/usr/bin/env bash
# The installed system run by a shop user who did not install it, every file
# call traced, on the guide's road for several users: the database served by
# a Firebird server (the test's own process, platform/testing/servidor_firebird.sh),
# the guide's administrator block run as written (the group and the user are
# made-up ids, which need no accounts; the machine's server package stands
# aside for the test's server); bin/ stays root's. Then a member of the group
# (a made-up uid, the group supplementary, umask 022, a home of its own) runs
# under `strace -ff -y -e trace=%file,fchdir`: the guide's user block
# (dbupgrader to its success, its backup through the server, and the start of
# frontdesk), dbupgrader on a structure whose update fails, frontdesk's till
# opened and closed through its windows, uplinker's account, and uplinker's
# window on the demo installation moved to the server the same way, against
# the homologation simulator on 127.0.0.1 (an ephemeral port): an NFC-e
# authorised, one cancelled and one refused, with Omie's, SaibWeb's and the
# dashboard's workers on against their fake peers (demo/simulador_servicos)
# and a closed till deposited in Omie, and frontdesk's NF-e sent from its
# window and authorised, its DANFE in PDF. Every write outside the member's
# home (its run-time folder is there) and the temporary folders fails the
# test, naming the program and the file (demo/rastro_escritas.py); and a
# listing of bin/, the installation's prefix and the server's data folder
# (names, inodes, modes, owners, sizes, hashes; demo/listagem.py) taken before
# and after each of the member's runs must not change, since a change made
# through a descriptor (fchmod, fchown, ftruncate), a hard link or a write
# from another folder passes the trace unseen. Root runs the user block first,
# as the installation's owner. Needs root; skipped otherwise.
# Usage: instalado_rastreado_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
fonte=$1
build=$2
. "$fonte/platform/testing/teste_de_root.sh"
teste_precisa_root "a instalação rastreada precisa de root (outro usuário com setpriv)"
teste_precisa strace setpriv isql-fb python3
inicio=$SECONDS
raiz=$(mktemp -d /tmp/varejon-rastreado.XXXXXX)
simulador=
servicos=
. "$fonte/platform/testing/servidor_firebird.sh"
encerrar() {
  [ -n "$simulador" ] && kill "$simulador" 2>/dev/null
  [ -n "$servicos" ] && kill "$servicos" 2>/dev/null
  servidor_firebird_para
  wait 2>/dev/null
  rm -rf "$raiz"
}
trap encerrar EXIT
chmod 755 "$raiz"

# ---- The guide's administrator block, as written ---------------------------------
servidor_firebird_inicia "$raiz/servidor" || { echo "FALHOU: o servidor de teste não começou"; exit 1; }
PREFIXO=$raiz/instalacao
GRUPO=46701
MEMBRO=46711
bin=$PREFIXO/bin
banco=$FB_SERVIDOR_ENDERECO:$FB_SERVIDOR_DADOS/loja.fdb
(umask 077 && printf 'ISC_USER=SYSDBA\nISC_PASSWORD=%s\n' "$FB_SERVIDOR_SENHA" > "$raiz/SYSDBA.password")
# The made-up group has no name: the scripts that ask the system whether it
# exists are told it does.
getent() { if [ "$1 $2" = "group $GRUPO" ]; then echo "varejon:x:$GRUPO:"; else command getent "$@"; fi; }
export GRUPO
export -f getent
. "$fonte/platform/testing/bloco_documentado.sh"
bloco() { bloco_documentado "$fonte" "$1"; }  # the block a guide marks "<!-- loja: NAME -->"
# The machine's server package and service stand aside for the test's
# server; adding the made-up group and its users is the system's business.
bloco_preparado "$fonte" servidor-administrador "PREFIXO=$(printf %q "$PREFIXO") GRUPO=$GRUPO BANCO=$banco" \
  $'apt-get() { :; }\nsystemctl() { return 1; }\nservice() { :; }\ngroupadd() { :; }\nusermod() { :; }' |
  sed "s|/etc/firebird/3.0/SYSDBA.password|$raiz/SYSDBA.password|" > "$raiz/administrador.sh" || falha "o bloco do administrador no guia"
bloco usuario > "$raiz/usuario.sh"
[ -s "$raiz/usuario.sh" ] || falha "o guia não tem o bloco do usuário"
# The source tree as the block expects it: build/, scripts/ and db/ here.
mkdir "$raiz/fonte"
ln -s "$build" "$raiz/fonte/build"
ln -s "$fonte/scripts" "$raiz/fonte/scripts"
ln -s "$fonte/db" "$raiz/fonte/db"
ln -s "$fonte/platform" "$raiz/fonte/platform"
(cd "$raiz/fonte" && bash "$raiz/administrador.sh") > "$raiz/administrador.out" 2>&1 || { cat "$raiz/administrador.out"; echo "FALHOU: o bloco do administrador do guia"; exit 1; }
[ -f "$FB_SERVIDOR_DADOS/loja.fdb" ] || { cat "$raiz/administrador.out"; echo "FALHOU: o bloco do administrador não fez o banco no servidor"; exit 1; }
sed -i "s|^PastaBackupServidor=.*|PastaBackupServidor=$FB_SERVIDOR_COPIAS\r|" "$bin/varejon.ini"
# bin/ and what the installer put there: root's, not writable by the group or others.
abertos=$(find "$PREFIXO" ! -type l \( -perm -g+w -o -perm -o+w -o ! -user root \) -print)
[ -z "$abertos" ] || falha "a instalação deixou graváveis por outros: $abertos"
[ "$(stat -c '%a %g' "$bin/varejon.ini")" = "640 $GRUPO" ] || falha "varejon.ini é $(stat -c '%a %g' "$bin/varejon.ini"), não 640 do grupo"
grep -q "Próximos passos" "$raiz/administrador.out" || falha "nova-loja.sh não disse os próximos passos"
sqls() {  # sqls BANCO "SELECT ...": through the server, as its administrator
  printf 'SET HEADING OFF;\n%s;\n' "$2" | ISC_USER=SYSDBA ISC_PASSWORD=$FB_SERVIDOR_SENHA isql-fb -q "$1" 2>&1 |
    sed -e 's/^ *//' -e 's/ *$//' -e '/^$/d'
}

# ---- The member's runs, traced ----------------------------------------------------------
casa=$raiz/casa
mkdir -p "$casa/run" "$raiz/rastros"
chown -R "$MEMBRO:$MEMBRO" "$casa" "$raiz/rastros"
chmod 700 "$casa" "$casa/run"
listagem() {  # what the member may never change: the installations and the server's data folder
  python3 "$fonte/demo/listagem.py" --sem-conteudo '*.fdb' "$PREFIXO" "$raiz/demo" "$FB_SERVIDOR_DADOS" 2>/dev/null
}
rastreado() {  # rastreado QUEM NOME COMANDO...: runs as QUEM (membro or root) under strace, from /
  local quem=$1 nome=$2
  shift 2
  if [ "$quem" = membro ]; then
    listagem > "$raiz/rastros/$nome.antes"
    rastreado_de "$quem" "$nome" "$@"
    local codigo=$?
    listagem > "$raiz/rastros/$nome.depois"
    diff "$raiz/rastros/$nome.antes" "$raiz/rastros/$nome.depois" > "$raiz/rastros/$nome.diff" ||
      falha "$nome: o membro mudou a instalação ou a pasta do servidor: $(head -10 "$raiz/rastros/$nome.diff")"
    return $codigo
  fi
  rastreado_de "$quem" "$nome" "$@"
}
rastreado_de() {
  local quem=$1 nome=$2
  shift 2
  local casa_de=$casa
  [ "$quem" = membro ] || casa_de=$raiz/casa-root
  local ambiente=(env -i PATH=/usr/bin:/bin HOME="$casa_de" XDG_RUNTIME_DIR="$casa_de/run" QT_QPA_PLATFORM=offscreen
                  ASAN_OPTIONS=detect_leaks=0 LANG=C.UTF-8)
  local rastro=(strace -ff -y -e trace=%file,fchdir -o "$raiz/rastros/$nome")
  if [ "$quem" = membro ]; then
    (cd / && exec setpriv --reuid="$MEMBRO" --regid="$MEMBRO" --groups="$GRUPO" --inh-caps=-all \
       "${ambiente[@]}" bash -c 'umask 022; exec "$@"' _ "${rastro[@]}" "$@")
  else
    (cd / && "${ambiente[@]}" bash -c 'umask 022; exec "$@"' _ "${rastro[@]}" "$@")
  fi
}
julga() {  # julga NOME: the trace's writes outside the member's home and the test's own folders
  python3 "$fonte/demo/rastro_escritas.py" "$1" "$raiz/rastros/$1" "$raiz" "$casa" "$raiz/casa-root" "$raiz/rastros" ||
    falhou=1
}
execucao_membro() {  # the member's own run-time folder for the programs in BIN
  echo "$casa/.local/state/varejon/$(echo "$1" | sed 's|^/||; s|/|-|g')"
}
mkdir -p -m 700 "$raiz/casa-root" "$raiz/casa-root/run"

# dbupgrader's hand-over: a stand-in frontdesk, root's like the rest of bin/.
mv "$bin/frontdesk" "$bin/frontdesk.real"
printf '#!/bin/sh\ntouch "%s/frontdesk.iniciado.$(id -u)"\n' "$raiz/rastros" > "$bin/frontdesk"
chmod 755 "$bin/frontdesk"
pede_atualizacao() { sed -i 's/\r$//; /^Atualizar=/d; s/$/\r/' "$bin/varejon.ini"; printf 'Atualizar=1\r\n' >> "$bin/varejon.ini"; }
usuario() {  # usuario QUEM NOME: the guide's user block
  pede_atualizacao
  rastreado "$1" "$2" env PREFIXO="$PREFIXO" bash "$raiz/usuario.sh" > "$raiz/$2.out" 2>&1
  local codigo=$?
  if [ $codigo != 0 ]; then
    falha "$2: o bloco do usuário terminou com $codigo: $(tail -5 "$raiz/$2.out")"
  fi
  local registro=$bin/dbupgrader.log
  [ "$1" = membro ] && registro=$(execucao_membro "$bin")/dbupgrader.log
  tail -3 "$registro" 2>/dev/null | grep -aq '#SUCESSO#' || falha "$2: $registro não termina em #SUCESSO#"
  grep -aq "Cópia de segurança do banco de dados: $FB_SERVIDOR_ENDERECO:$FB_SERVIDOR_COPIAS/varejon_" "$registro" ||
    falha "$2: a cópia de segurança não foi feita pelo servidor na pasta dele"
}
# Root first, the installation's owner (it writes its own bin/: not judged),
# then the member.
usuario root dbupgrader_root
[ -f "$raiz/rastros/frontdesk.iniciado.0" ] ||
  falha "dbupgrader de root não iniciou o frontdesk"
usuario membro dbupgrader_membro
julga dbupgrader_membro
[ -f "$raiz/rastros/frontdesk.iniciado.$MEMBRO" ] ||
  falha "dbupgrader do membro não iniciou o frontdesk"

# A structure whose update fails: a column the shop widened, holding a value
# the update's narrower column cannot take, so the update refuses it.
razao=$(sqls "$banco" "SELECT EMPR_RAZAO_SOCIAL FROM EMPRESA WHERE EMPR_ID = 1")
longa=$(printf 'RAZAO SOCIAL LONGA DEMAIS %.0s' $(seq 1 8))
printf "ALTER TABLE EMPRESA ALTER EMPR_RAZAO_SOCIAL TYPE VARCHAR(250);\nCOMMIT;\nUPDATE EMPRESA SET EMPR_RAZAO_SOCIAL = '%s' WHERE EMPR_ID = 1;\nCOMMIT;\n" "$longa" |
  ISC_USER=SYSDBA ISC_PASSWORD=$FB_SERVIDOR_SENHA isql-fb -q -bail "$banco" > "$raiz/recusa.sql.out" 2>&1 ||
  falha "a coluna larga não foi feita: $(cat "$raiz/recusa.sql.out")"
pede_atualizacao
rastreado membro dbupgrader_falha "$bin/dbupgrader" > "$raiz/dbupgrader_falha.out" 2>&1 &&
  falha "dbupgrader_falha: a atualização recusada terminou com sucesso"
tail -5 "$(execucao_membro "$bin")/dbupgrader.log" | grep -aq '#SUCESSO#' &&
  falha "dbupgrader_falha: o registro diz #SUCESSO#"
julga dbupgrader_falha
printf "UPDATE EMPRESA SET EMPR_RAZAO_SOCIAL = '%s' WHERE EMPR_ID = 1;\nCOMMIT;\n" "$razao" |
  ISC_USER=SYSDBA ISC_PASSWORD=$FB_SERVIDOR_SENHA isql-fb -q -bail "$banco" > /dev/null 2>&1 || falha "a razão social não voltou"
mv -f "$bin/frontdesk.real" "$bin/frontdesk"

# frontdesk: the till opened and closed through its windows.
# A copy the member can read wherever the source tree is.
install -m 644 "$fonte/demo/caixa_abre_fecha.roteiro" "$raiz/caixa.roteiro"
rastreado membro frontdesk "$bin/frontdesk" --roteiro "$raiz/caixa.roteiro" > "$raiz/frontdesk.out" 2>&1 ||
  { grep -v "^passo" "$raiz/frontdesk.out" | tail -8; falha "frontdesk --roteiro do membro: o caixa não abriu e fechou"; }
julga frontdesk

# uplinker: its account of the shop's database.
rastreado membro uplinker "$bin/uplinker" --resumo > "$raiz/uplinker.out" 2>&1 ||
  { tail -5 "$raiz/uplinker.out"; falha "uplinker --resumo do membro"; }
julga uplinker

# ---- uplinker's NFC-e road, on the demo installation moved to the server ---------------
# The demo's database holds notes to authorise (121), to cancel (124) and one
# the simulator refuses (126), with its certificates and the simulator's
# addresses. It moves into the server's data folder as the guide's moving
# steps do: the file copied as the server's account's, the shop's Firebird
# user with RDB$ADMIN there, varejon.ini naming it (the group's to read), the
# certificate store opened to the group's reading, the switches file taken
# into the member's own run-time folder.
demo=$raiz/demo
VAREJON_GRUPO=$GRUPO bash "$fonte/scripts/demo-install.sh" "$build" "$demo" \
  > "$raiz/demo-install.out" 2>&1 || { tail -20 "$raiz/demo-install.out"; falha "demo-install.sh"; }
dbin=$demo/bin
dbanco=$FB_SERVIDOR_ENDERECO:$FB_SERVIDOR_DADOS/demo.fdb
senha_demo=$(head -c 24 /dev/urandom | base64 | tr -dc A-Za-z0-9 | head -c 20)
(
  set -e
  install -m 0660 "$demo/dados/varejon.gdb" "$FB_SERVIDOR_DADOS/demo.fdb"
  # Private before the password goes in, as the guide's move does.
  chmod 600 "$dbin/varejon.ini"
  printf "CREATE USER VAREJON_DEMO PASSWORD '%s' USING PLUGIN Srp;\nGRANT RDB\$ADMIN TO VAREJON_DEMO;\nCOMMIT;\n" "$senha_demo" |
    ISC_USER=SYSDBA ISC_PASSWORD=$FB_SERVIDOR_SENHA isql-fb -q -bail "$dbanco"
  sed -i 's/\r$//; /^\(DataBase\|User_Name\|Password\|RoleName\)=/d' "$dbin/varejon.ini"
  sed -i "/^\[DBConfig\]/a DataBase=$dbanco\nUser_Name=VAREJON_DEMO\nPassword=$senha_demo\nRoleName=RDB\$ADMIN" "$dbin/varejon.ini"
  sed -i 's/$/\r/' "$dbin/varejon.ini"
  chgrp "$GRUPO" "$dbin/varejon.ini" && chmod 640 "$dbin/varejon.ini"
  chgrp -R "$GRUPO" "$dbin/Certificados" && chmod -R g+rX,g-w "$dbin/Certificados"
  mkdir -p -m 700 "$(execucao_membro "$dbin")"
  mv "$dbin/servicos_zozerirorad.ini" "$(execucao_membro "$dbin")/"
  chown -R "$MEMBRO:$MEMBRO" "$casa/.local"
  rm -rf "$demo/dados"
) > "$raiz/mudanca.out" 2>&1 || falha "a instalação de demonstração não foi levada ao servidor: $(cat "$raiz/mudanca.out")"
dexec=$(execucao_membro "$dbin")
# Omie, SaibWeb and the dashboard: their fake peers on 127.0.0.1 (ephemeral
# ports), Omie active for company 1 with its closed till 1 to deposit, the
# SaibWeb and dashboard switches on beside the NFC-e one.
"$build/demo/simulador_servicos" --pronto "$raiz/servicos.pronto" > "$raiz/servicos.log" 2> "$raiz/servicos.erro" &
servicos=$!
while [ ! -s "$raiz/servicos.pronto" ] && kill -0 "$servicos" 2>/dev/null; do sleep 0.1; done
omie=$(sed -n 's/^OMIE=//p' "$raiz/servicos.pronto")
rest=$(sed -n 's/^REST=//p' "$raiz/servicos.pronto")
[ -n "$omie" ] && [ -n "$rest" ] || falha "os serviços simulados não ficaram prontos: $(cat "$raiz/servicos.erro")"
printf '[OMIE]\r\nURL=%s\r\n' "$omie" >> "$dbin/varejon.ini"
printf 'SyncSaib=1\r\nSyncDashboard=1\r\n' >> "$dexec/servicos_zozerirorad.ini"
ISC_USER=SYSDBA ISC_PASSWORD=$FB_SERVIDOR_SENHA isql-fb -q -bail "$dbanco" \
  > "$raiz/servicos.sql.out" 2>&1 <<SQL || falha "os serviços não foram ligados no banco: $(cat "$raiz/servicos.sql.out")"
UPDATE CONF_OMIE SET COOM_APP_KEY = 'demo-app-key', COOM_SECRET_KEY = 'demo-app-secret', COOM_ORIGEM_PROD_PADRAO = '0',
  COOM_COD_CC_CAIXA = 1001, COOM_COD_CATEGORIA_SUPRIMENTO = '1.01.01', COMM_COD_CATEGORIA_SANGRIA = '2.01.01',
  COOM_COD_CATEGORIA_CAIXA = '1.01.02' WHERE COOM_EMPR_ID = 1;
UPDATE CAIXA SET CAIX_ESTADO = 0, CAIX_DT_FECHAMENTO = CURRENT_TIMESTAMP, CAIX_OMIE_STATUS_ID = 1
  WHERE CAIX_EMPR_ID = 1 AND CAIX_ID = 1;
UPDATE CONF_SAIBWEB SET CSWE_FLG_INT_ATIVA = '1', CSWE_BASEURL = '$rest' WHERE CSWE_EMPR_ID = 1;
UPDATE CONF_DASHBOARD SET CODA_FLG_INT_ATIVA = '1', CODA_LOJA_ID = 9 WHERE CODA_EMPR_ID = 1;
UPDATE GENERICA_BLOB SET GEBL_BLOB1 = '[SERVER-RESTCONFIG]' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'TOKEN=tok-dash'
  || ASCII_CHAR(13) || ASCII_CHAR(10) || 'SERVER=$rest' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'TIMEOUT=5000'
  WHERE GEBL_GENE_EMPR_ID = 0 AND GEBL_GENE_TGEN_ID = 40 AND GEBL_GENE_ID = 1;
COMMIT;
SQL
motivo="Rejeição: Informado NCM inexistente"
"$build/demo/simulador_sefaz" --servicos "$dbin/FiscalNFeServicos.ini" --pronto "$raiz/pronto" \
  --rejeitar "126:778:$motivo" > "$raiz/simulador.log" 2>&1 &
simulador=$!
while [ ! -s "$raiz/pronto" ] && kill -0 "$simulador" 2>/dev/null; do sleep 0.1; done
[ -s "$raiz/pronto" ] || falha "o simulador não ficou pronto: $(cat "$raiz/simulador.log")"
sqld() { sqls "$dbanco" "$1"; }
situacao() { sqld "SELECT NTFI_SITUACAO_NFE FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = 1 AND NTFI_NUMERO_NOTA = $1"; }
logn=$dexec/log_nfce_zozerirorad.txt
caixa1() { sqld "SELECT CAIX_OMIE_STATUS_ID FROM CAIXA WHERE CAIX_EMPR_ID = 1 AND CAIX_ID = 1"; }
passou() { grep -aq "#Esperar#" "$dexec/$1" 2>/dev/null; }  # passou LOG: a pass of that worker ended
listagem > "$raiz/rastros/uplinker_nfce.antes"
rastreado_de membro uplinker_nfce "$dbin/uplinker" 1 > "$raiz/uplinker_nfce.out" 2>&1 &
janela=$!
# Waited for while the member's uplinker runs: a busy machine only makes it
# slower, and ctest's time-out is the bound.
while :; do
  [ "$(situacao 121)" = 3 ] && [ "$(situacao 124)" = 4 ] && grep -aq "Informado NCM inexistente" "$logn" 2>/dev/null &&
    [ "$(caixa1)" = 2 ] && passou log_sincronismo_saibweb.txt && passou log_dashboard.txt && break
  kill -0 "$janela" 2>/dev/null || break
  sleep 0.5
done
[ "$(situacao 121)" = 3 ] || falha "uplinker do membro: a NFC-e 121 não foi autorizada"
[ "$(situacao 124)" = 4 ] || falha "uplinker do membro: a NFC-e 124 não foi cancelada"
grep -aq "Informado NCM inexistente" "$logn" 2>/dev/null || falha "uplinker do membro: a recusa da NFC-e 126 não está no registro"
[ "$(caixa1)" = 2 ] || falha "uplinker do membro: o caixa 1 não ficou depositado no Omie (estado $(caixa1))"
passou log_sincronismo_saibweb.txt || falha "uplinker do membro: nenhuma passagem do envio ao SaibWeb terminou"
passou log_dashboard.txt || falha "uplinker do membro: nenhuma passagem do envio ao dashboard terminou"
# Ended as the desktop ends it, by its process id: the member's uplinker run
# from this installation (another run of this test, beside it, has its own);
# one stopped on a message nobody can answer offscreen is ended for good.
programa=$(readlink -f "$dbin/uplinker")
pid=
for p in $(pgrep -u "$MEMBRO" -x uplinker); do
  [ "$(readlink "/proc/$p/exe" 2>/dev/null)" = "$programa" ] && pid=$p
done
if [ -n "$pid" ]; then
  kill -TERM "$pid"
  for _ in $(seq 1 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; falha "uplinker do membro não terminou com SIGTERM"; }
fi
wait "$janela" || falha "uplinker do membro terminou com $?: $(tail -5 "$raiz/uplinker_nfce.out")"
kill -TERM "$servicos"
wait "$servicos"
servicos=
[ "$(grep -c '^lancamento ' "$raiz/servicos.log")" = 1 ] ||
  falha "o Omie simulado não recebeu um depósito só: $(cat "$raiz/servicos.log")"
grep -q '^rest .*validartoken' "$raiz/servicos.log" || falha "o dashboard simulado não foi consultado: $(cat "$raiz/servicos.log")"
julga uplinker_nfce
listagem > "$raiz/rastros/uplinker_nfce.depois"
diff "$raiz/rastros/uplinker_nfce.antes" "$raiz/rastros/uplinker_nfce.depois" > "$raiz/rastros/uplinker_nfce.diff" ||
  falha "uplinker_nfce: o membro mudou a instalação ou a pasta do servidor: $(head -10 "$raiz/rastros/uplinker_nfce.diff")"

# frontdesk: the demo's NF-e (company 1, note 7) sent from the nfe module's
# window to the simulator and authorised, its DANFE printed to PDF files (and
# the script's pictures) in the member's home.
install -m 644 "$fonte/journey/emitir_nfe.roteiro" "$raiz/nfe.roteiro"
rastreado membro frontdesk_nfe "$dbin/frontdesk" --roteiro "$raiz/nfe.roteiro" --danfe-pdf "$casa/danfe" --fotos "$casa/fotos" \
  > "$raiz/frontdesk_nfe.out" 2>&1 ||
  { grep -v "^passo" "$raiz/frontdesk_nfe.out" | tail -8; falha "frontdesk --roteiro do membro: a NF-e não foi autorizada"; }
chave=$(sqld "SELECT NTFI_CHAVE_ACESSO_NFE FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = 1 AND NTFI_ID = 7 AND NTFI_SITUACAO_NFE = 3" |
        tr -dc 0-9)
[ ${#chave} = 44 ] || falha "frontdesk do membro: a NF-e 7 não ficou autorizada no banco"
[ -s "$casa/danfe/$chave-nfe.pdf" ] || falha "frontdesk do membro: o DANFE da NF-e não foi impresso em $casa/danfe"
julga frontdesk_nfe
kill -TERM "$simulador"
wait "$simulador"
simulador=

echo "instalação rastreada: $((SECONDS - inicio)) s"
exit $falhou
