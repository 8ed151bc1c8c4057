#!/usr/bin/env bash
# The demo: installs what is missing, builds everything, makes the demo
# installation (scripts/demo-install.sh: the installed tree, a demo database,
# varejon.ini, the demo certificate) in build/demo-instalacao, starts the
# homologation simulator on 127.0.0.1 (the demo never talks to a real tax
# authority) and runs uplinker from the installation with the NFC-e switch
# on: the demo's pending NFC-e are signed, validated, sent and authorised, and
# note 126, which the simulator refuses, shows its reason. When uplinker ends,
# the DANFCE of every authorised note is written as PDF and a summary printed.
# Without a display the same send pass runs once (uplinker --demo DIR
# --enviar-nfce) before the summary.
#
#   bash scripts/run.sh              the NFC-e road (window when there is a display)
#   bash scripts/run.sh --resumo     only the account of the demo database
#   bash scripts/run.sh frontdesk    frontdesk on the same demo installation
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVAREJON_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

demo=$PWD/$build/demo-instalacao
bin=$demo/bin
bash scripts/demo-install.sh "$build" "$demo"

# The simulator lives as long as the demo: it ends with this script.
pronto=$demo/simulador.pronto
rm -f "$pronto"
"$build/demo/simulador_sefaz" --servicos "$bin/FiscalNFeServicos.ini" --pronto "$pronto" \
  --rejeitar "126:778:Rejeição: Informado NCM inexistente" > "$demo/simulador.log" 2>&1 &
simulador=$!
trap 'kill "$simulador" 2>/dev/null || true; wait "$simulador" 2>/dev/null || true' EXIT
for _ in $(seq 1 300); do
  [ -s "$pronto" ] && break
  kill -0 "$simulador" 2>/dev/null || { cat "$demo/simulador.log" >&2; exit 1; }
  sleep 0.1
done
[ -s "$pronto" ] || { echo "run.sh: o simulador não respondeu" >&2; exit 1; }
echo "Simulador de homologação em $(cat "$pronto") (somente 127.0.0.1); registro em $demo/simulador.log"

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
  echo "uplinker: feche a janela (ou Ctrl+C) para ver o resumo e os DANFCE."
  "$bin/uplinker" "$@" || status=$?
  "$build/demo/varejon_demo" resultado "$bin" "$demo/danfce" || status=$?
else
  "$bin/uplinker" --demo "$bin" --enviar-nfce || status=$?
  "$build/demo/varejon_demo" resultado "$bin" "$demo/danfce" --sem-tela || status=$?
fi
exit $status
