#!/usr/bin/env bash
# Installs what is missing, builds the programs and runs uplinker once on an
# embedded demo database created from db/ (build/demo/varejon.fdb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVAREJON_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target uplinker
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
exec "$build/transmitter/app/uplinker" --demo "$PWD/build/demo" "$@"
