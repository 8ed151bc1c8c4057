#!/usr/bin/env bash
# Installs what is missing, builds the programs and runs uplinker on an
# embedded demo database created from db/ (build/demo/varejon.fdb): its main
# window when a display is available, otherwise (or with --resumo) the
# account of what the database holds, after which it ends.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVAREJON_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target uplinker
uplinker=("$build/transmitter/app/uplinker" --demo "$PWD/build/demo")
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ "${QT_QPA_PLATFORM:-}" = offscreen ]; then
  uplinker+=(--resumo)
fi
exec "${uplinker[@]}" "$@"
