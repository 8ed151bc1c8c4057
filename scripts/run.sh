#!/usr/bin/env bash
# The demo: installs what is missing, builds everything, makes the demo
# installation (scripts/demo-install.sh: the installed tree, a demo database,
# varejon.ini, the demo certificate) in build/demo-instalacao, starts the
# homologation simulator on 127.0.0.1 (the demo never talks to a real tax
# authority) and runs uplinker from the installation for company 1 with the
# NFC-e switch on: the demo's pending NFC-e are signed, validated, sent and
# authorised, note 124, whose sale was cancelled after its authorisation, is
# cancelled, and note 126, which the simulator refuses, shows its reason.
# When uplinker ends, the DANFCE of every authorised note is written as PDF
# and a summary printed, with the next step. Without a display the same send
# pass runs once (uplinker --demo DIR --enviar-nfce) before the summary.
#
# The demo installation is kept from one run to the next (its database holds
# what the earlier runs did); the programs are refreshed from the build.
#
#   bash scripts/run.sh              the NFC-e road (window when there is a display)
#   bash scripts/run.sh --resumo     only the account of the demo database
#   bash scripts/run.sh frontdesk    frontdesk on the same demo installation
#   bash scripts/run.sh --novo ...   any of the above on a demo installation
#                                    made anew (its database starts over)
set -euo pipefail
# The header above is the usage: --help prints it and does nothing else.
case "${1:-}" in -h | --help) sed -n '2,/^set -/{/^#/s/^# \{0,1\}//p}' "$0"; exit 0 ;; esac
cd "$(dirname "$0")/.."
novo=0
if [ "${1:-}" = --novo ]; then
  novo=1
  shift
fi
bash scripts/install-deps.sh

build=build
# The first build compiles the whole system: say so before its lines scroll.
if [ ! -x "$build/transmitter/app/uplinker" ]; then
  cat <<TEXTO
run.sh: primeira compilação neste computador: medida num clone novo, ela soma uns 45 minutos de processador,
  divididos pelos núcleos livres (cerca de 25 minutos com dois, 6 a 8 com oito; mais com o computador ocupado),
  mostrando só as linhas da compilação. Depois dela, a demonstração: a instalação em $build/demo-instalacao,
  o simulador de homologação da SEFAZ e o uplinker, que envia as NFC-e pendentes da demonstração; as
  próximas execuções compilam só o que mudou.
TEXTO
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVAREJON_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

demo=$(pwd -P)/$build/demo-instalacao
bin=$demo/bin
banco=$demo/dados/varejon.gdb

# Another run of this script (uplinker in one terminal, frontdesk in
# another) shares its simulator and leaves its programs in place.
pronto=$demo/simulador.pronto
emUso=0
if [ -s "$demo/simulador.pid" ] && [ -s "$pronto" ] &&
   [ "$(basename "$(readlink "/proc/$(cat "$demo/simulador.pid")/exe" 2>/dev/null)")" = simulador_sefaz ]; then
  emUso=1
fi

# What the demo database was made from, and the test PKI its certificates
# come from: a change of either makes it anew (the kept one would not open or
# would sign with certificates the simulator no longer trusts).
origem=$(cat db/schema.sql db/demo_data.sql db/demo_first_day.sql db/reference_data.sql | sha256sum | cut -d' ' -f1)
pki=$(mktemp -d)
"$build/demo/simulador_sefaz" --exportar-pki "$pki" >/dev/null
motivo=""
if [ $novo = 1 ]; then
  motivo="pedida com --novo"
elif [ ! -f "$banco" ] || [ ! -f "$bin/varejon.ini" ] || [ ! -f "$demo/dados/origem.sha256" ]; then
  motivo="primeira execução"
elif [ "$(cat "$demo/dados/origem.sha256")" != "$origem" ]; then
  motivo="os scripts do banco (db/*.sql) mudaram"
elif ! cmp -s "$pki/ca.pem" "$bin/simulador-ca.pem"; then
  motivo="os certificados de teste do simulador foram renovados"
fi
rm -rf "$pki"
if [ -n "$motivo" ]; then
  if [ $emUso = 1 ]; then
    echo "run.sh: a demonstração precisa ser refeita ($motivo), mas outra execução do run.sh a usa: feche-a antes." >&2
    exit 1
  fi
  echo "run.sh: instalação de demonstração nova ($motivo)."
  bash scripts/demo-install.sh "$build" "$demo"
  echo "$origem" > "$demo/dados/origem.sha256"
else
  # The programs of this build over the kept installation: its database,
  # settings, certificates and logs stay. Programs another run has open are
  # left as they are.
  [ $emUso = 1 ] || cmake --install "$build" --prefix "$demo" >/dev/null
  echo "run.sh: demonstração mantida em $demo, com o banco $banco como as execuções anteriores o deixaram"
  echo "        (bash scripts/run.sh --novo a refaz do zero)."
fi

if [ $emUso = 1 ]; then
  echo "Simulador de homologação em $(cat "$pronto"), aberto por outra execução do run.sh"
else
  # The simulator lives as long as the demo: it ends with this script.
  rm -f "$pronto"
  # Its protocol numbers go on from the last run's (kept beside the installation).
  "$build/demo/simulador_sefaz" --servicos "$bin/FiscalNFeServicos.ini" --pronto "$pronto" \
    --protocolos "$demo/simulador.protocolo" \
    --rejeitar "126:778:Rejeição: Informado NCM inexistente" > "$demo/simulador.log" 2>&1 &
  simulador=$!
  echo "$simulador" > "$demo/simulador.pid"
  trap 'kill "$simulador" 2>/dev/null || true; wait "$simulador" 2>/dev/null || true; rm -f "$demo/simulador.pid"' EXIT
  for _ in $(seq 1 300); do
    [ -s "$pronto" ] && break
    kill -0 "$simulador" 2>/dev/null || { cat "$demo/simulador.log" >&2; exit 1; }
    sleep 0.1
  done
  [ -s "$pronto" ] || { echo "run.sh: o simulador não respondeu" >&2; exit 1; }
  echo "Simulador de homologação em $(cat "$pronto") (somente 127.0.0.1); registro em $demo/simulador.log"
fi

if [ "${1:-}" = frontdesk ]; then
  shift
  "$bin/frontdesk" "$@"
  exit $?
fi
if [ "${1:-}" = --resumo ]; then
  "$bin/uplinker" --resumo
  exit $?
fi

tela=1
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ "${QT_QPA_PLATFORM:-}" = offscreen ]; then
  tela=0
fi
status=0
if [ $tela = 1 ]; then
  # The demo's first company chosen, as a shop starts uplinker for its own.
  [ $# -gt 0 ] || set -- 1
  echo "uplinker: feche a janela (ou Ctrl+C) para ver o resumo e os DANFCE."
  "$bin/uplinker" "$@" || status=$?
  "$build/demo/varejon_demo" resultado "$bin" "$demo/danfce" || status=$?
else
  "$bin/uplinker" --demo "$bin" --enviar-nfce || status=$?
  "$build/demo/varejon_demo" resultado "$bin" "$demo/danfce" --sem-tela || status=$?
fi
cat <<TEXTO
Próximo passo: abra o frontdesk neste mesmo banco (empresa 1, usuário 1) com
    bash scripts/run.sh frontdesk
  e trabalhe nas janelas (caixa, ordens de serviço, NF-e); o uplinker pode ficar aberto ao mesmo tempo
  (bash scripts/run.sh numa outra janela do terminal). Na "Autorização" de supervisor (um preço abaixo
  da tabela numa ordem de serviço), entre com o usuário SUPERVISOR, senha supervisor. Para consultar o banco com o isql-fb enquanto os programas rodam:
    FIREBIRD=$bin/firebird FIREBIRD_LOCK=$bin/firebird/travas isql-fb -user SYSDBA $banco
TEXTO
exit $status
