#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test (benchmarks excluded).
set -euo pipefail
# The header above is the usage: --help prints it and does nothing else.
case "${1:-}" in -h | --help) sed -n '2,/^set -/{/^#/s/^# \{0,1\}//p}' "$0"; exit 0 ;; esac
[ $# -eq 0 ] || { echo "uso: bash scripts/test.sh   (sem argumentos: roda todos os testes)" >&2; exit 2; }
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=build/asan
jobs=${JOBS:-$(nproc)}
# A new compiler warning fails the build (and so CI).
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVAREJON_SANITIZE=ON -DVAREJON_TESTS=ON -DVAREJON_WERROR=ON
cmake --build "$build" -j "$jobs"
cd "$build"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0
# Most tests spend much of their time waiting (the database's forced writes,
# the programs and tools they start), so two run per core, eight at most.
test_jobs=${TEST_JOBS:-$((2 * jobs < 8 ? 2 * jobs : 8))}
ctest --output-on-failure -j "$test_jobs" -LE bench --timeout 600
